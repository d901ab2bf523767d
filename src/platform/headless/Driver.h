/** @file Driver.h  The headless driver: runs the game on a virtual clock from a script. */
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"
#include "shell/state_dump.h"

/// One script line read and checked, before anything is carried out.
struct ScriptLine {
  enum class Cmd {
    None, Size, Seed, Wait, Press, Down, Up, Move, Click, Button, Wheel, Type, CopyData, Shot, Dump, Expect,
    Restart, Truncate, Poke, Include, Load, History, Graph, DiskFull, Args, Gltf
  };
  Cmd cmd = Cmd::None;  ///< None: a blank or comment line (or an error)
  long long a = 0, b = 0;  ///< size W H, seed N, wait MS, press hold MS, move/click X Y, wheel N, truncate BYTES,
                           ///< poke OFFSET VALUE
  int key = -1;            ///< press, down, up: key-table index
  int button = 0;          ///< click, button: 0 left, 1 right, 2 middle
  bool down = false;       ///< button: down or up; diskfull: on or off
  std::string text;        ///< type, copydata and args: the rest of the line; shot, gltf, dump, truncate, poke,
                           ///< include, load, history, graph: the file; expect: the path
  std::string name;        ///< graph: the chart
  std::string op;          ///< expect: the operator
  bool isText = false;     ///< expect: VALUE is a quoted text (in textValue), else a number (in a)
  std::string value;       ///< expect: VALUE as written
  std::string textValue;   ///< expect: the text of a quoted VALUE
  std::string error;       ///< the script error of a bad line ("" when the line is good)
};

/// Reads one script line (without its newline).
ScriptLine parseScriptLine(const std::string& line);
/// Whether the state value v (null: the path names nothing) holds as the expect line l asks.
bool expectHolds(const StateValue* v, const ScriptLine& l);

/// Runs script lines against one game object. Exit codes: 0 ran to the end, 1 an expect failed,
/// 2 a script error.
class Driver {
 public:
  Driver();
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  /// Runs a whole script; name is used in messages.
  int run(std::istream& in, const std::string& name);
  /// Runs one line (without its newline); returns 0, 1 or 2 as run does. lineNo names it in messages.
  int runLine(const std::string& line, int lineNo);

  /// The command line the game is made with (`args`), as `ensen` reads it; "" none.
  std::string m_sArgs;

  /// Constructs the game and gives the window its size (once).
  void ensureGame();
  /// Lets ms milliseconds of virtual time pass: per millisecond a pending paint, a tick, then 1 ms.
  void advance(int ms);
  /// Carries out a paint now.
  void paintNow();
  /// The state, with the driver's own fields.
  StateValue state();
  /// Writes the back buffer as a PNG; false with a message when it cannot.
  bool writePng(const std::string& file, std::string& error);
  /// Paints a 3D frame again, recording its scene, and writes it as a glTF file; false with a message.
  bool writeGltf(const std::string& file, std::string& error);
  /// Writes chart c of the graph window as a PNG of the window; false with a message when it cannot.
  bool writeGraphPng(int chart, const std::string& file, std::string& error);
  /// The program ends (when it runs) and starts again in the same folder, with a save file to continue
  /// (--load) or none.
  void restartGame(const std::string& loadFile);

  HeadlessPlatform m_platform;
  int m_iWidth = 768, m_iHeight = 432;
  bool m_bStarted = false;
  bool m_bLeft = false, m_bRight = false, m_bMiddle = false;  ///< buttons held
  int m_iMouseX = 0, m_iMouseY = 0;
  std::string m_sName = "-";
  /// Folder of the script being run: an include names its file relative to it ("" the working folder).
  std::string m_sDir;
  int m_iIncludeDepth = 0;  ///< includes open around the line being run
  std::string m_sLoad;      ///< --load file of the next start ("" none)
  bool m_bDiskFull = false; ///< files may not grow (diskfull on)
  long long m_lFileLimit = -1;  ///< the file-size limit before diskfull on
  /// Whether the game gets the off-screen OpenGL context (set before the game is made; the fuzz
  /// programs go without).
  bool m_bOpenGL = true;
  /// The context is current with a pbuffer of the client size.
  bool m_bGL = false;
  /// The last paint drew with OpenGL: its picture (read back at the swap) is what a shot writes.
  bool m_bLastPaintGL = false;
  std::vector<uint32_t> m_glPicture;

 private:
  /// Makes the off-screen context current at the client size and tells the game whether it has one.
  void bindOpenGL();
};

/// Key-table index of a key name of the scripts ("enter", "f1", "kp5", "sc:N" …); −1 if unknown.
int keyIndexOfName(const std::string& name);
