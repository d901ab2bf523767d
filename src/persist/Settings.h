/** @file Settings.h  The settings file ensen.ini beside the status record: the autosave interval and the order
 *  in which the save and the autosaves were written. */
#pragma once

#include <cstdint>
#include <string>

/// The contents of ensen.ini:
///   [autosave]
///   interval = monthly | quarterly | yearly | off
///   [written]
///   savedata_256.bin = N      (one line per file: N counts the writes, the newest has the highest)
struct Settings {
  /// Autosave intervals, in the order of the 自動保存 menu.
  enum Interval { MONTHLY = 0, QUARTERLY = 1, YEARLY = 2, OFF = 3 };
  static constexpr const char* FILE_NAME = "ensen.ini";
  /// The save slot and the autosave files, by number (0 the save, 1–3 the autosaves).
  static constexpr int FILES = 4;
  static const char* fileName(int k);

  int interval = MONTHLY;
  /// Write stamp of each file (0: not written by this game, or unknown).
  int64_t written[FILES] = {};

  /// Settings before the file was read: no autosaves.
  static Settings unread() {
    Settings s;
    s.interval = OFF;
    return s;
  }
  /// Reads file (a missing file gives the defaults). Lines it does not understand are passed over with a
  /// note on standard error.
  static Settings load(const std::string& file = FILE_NAME);
  /// Parses the text of an INI file; notes name the file.
  static Settings parse(const std::string& text, const std::string& file);
  /// The INI text of these settings.
  std::string toText() const;
  /// Writes the file (temporary file and rename); false when it could not be written.
  bool save(const std::string& file = FILE_NAME) const;

  /// The autosave file the next autosave replaces (1–3): one not written yet, else the one written longest ago.
  int nextAutosave() const;
  /// Stamps file k as written now (after every other).
  void stamp(int k);
  /// Whether an autosave is due at the end of the month m (1–12) that just closed.
  bool isDue(int m) const;
};
