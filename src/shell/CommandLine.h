/** @file CommandLine.h  The command line of the game: start files, window geometry and style. */
#pragma once

#include <cstdint>
#include <string>

/// Switches of the command line. Positions are INT_MIN until computed from the screen.
struct CommandLine {
  char sCSV[260] = {};     ///< -C station file
  char sDXF[260] = {};     ///< -D track file
  char sXML[260] = {};     ///< -X terrain file: viewer mode
  char sSocket[260] = {};  ///< -s path of the viewer's copy-data socket (empty: the default)
  char sLoad[260] = {};    ///< --load save file continued at start (empty: the title)
  int iWidth = 768;        ///< -w client width
  int iHeight = 432;       ///< -h client height
  bool bW = false;         ///< -w given
  bool bH = false;         ///< -h given
  bool bX = false;         ///< -x given
  bool bY = false;         ///< -y given
  int iX = 0;              ///< -x left edge of the window
  int iY = 0;              ///< -y top edge of the window
  bool bPopup = false;     ///< -p popup window without frame
  bool bTool = false;      ///< -t tool window (lost with -a or -c)
  bool bAlpha = false;     ///< -a window alpha given
  int iAlpha = 128;        ///< alpha value 0–255
  bool bColorKey = false;  ///< -c black is transparent

  /// Whether the layered attributes are used (-a or -c).
  bool layered() const { return bAlpha || bColorKey; }
  /// Whether viewer mode is selected (-X with a path).
  bool viewer() const { return sXML[0] != 0; }
  /// Largest client side taken from -w and -h (a back buffer of 16384 × 16384 pixels is 1 GiB).
  static constexpr int MAX_SIDE = 16384;
  /// Client width of the window: -w, kept to 1 … MAX_SIDE.
  int width() const { return iWidth < 1 ? 1 : iWidth > MAX_SIDE ? MAX_SIDE : iWidth; }
  /// Client height of the window: -h, kept to 1 … MAX_SIDE.
  int height() const { return iHeight < 1 ? 1 : iHeight > MAX_SIDE ? MAX_SIDE : iHeight; }
  /// Left edge: -x, or the client (at least 1 pixel wide) centred on a screen of width sw.
  int left(int sw) const { return bX ? iX : static_cast<int>((int64_t{sw} - width()) / 2); }
  /// Top edge: -y, or a quarter of the remaining height from the top of a screen of height sh.
  int top(int sh) const { return bY ? iY : static_cast<int>((int64_t{sh} - height()) / 4); }
};

/// Parses a whole command line (program path, a space, the arguments joined by spaces). The first
/// five characters are skipped; every '-' starts a switch.
CommandLine parseCommandLine(const std::string& line);

/// Joins argv into the one command-line string: the program path and the arguments, separated by spaces.
std::string joinCommandLine(int argc, const char* const* argv);
