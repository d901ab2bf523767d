/** @file FileDialog.h  The desktop's file chooser (zenity, else kdialog), run as a program beside the game. */
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

/// One open or save dialog of zenity or kdialog, started with an argument vector (no shell) and polled by
/// the tick until it ends. Destroying an open dialog ends its program.
class FileDialog {
 public:
  struct Request {
    bool save = false;                  ///< a save dialog (else an open dialog)
    bool many = false;                  ///< several files may be chosen
    std::string title;                  ///< window title (UTF-8)
    std::string filterName;             ///< filter description (UTF-8), empty: none
    std::vector<std::string> patterns;  ///< filter patterns ("*.xml")
  };

  FileDialog() = default;
  FileDialog(const FileDialog&) = delete;
  FileDialog& operator=(const FileDialog&) = delete;
  ~FileDialog();

  /// Starts zenity, else kdialog, found on PATH; false when neither can be started.
  bool start(const Request& r);
  /// Whether a dialog is open.
  bool running() const { return m_pid > 0; }
  /// Reads what the dialog has written; 0 while it is open, 1 once it has ended: paths then holds the
  /// chosen files (empty when it was cancelled).
  int poll(std::vector<std::string>& paths);
  /// Waits for the dialog to end and gives its choice (for tests).
  void finish(std::vector<std::string>& paths);

  /// The program of that name on PATH, "" when there is none.
  static std::string findProgram(const std::string& name);
  /// The argument vector for program ("zenity" or "kdialog", by its base name).
  static std::vector<std::string> arguments(const std::string& program, const Request& r);

 private:
  void end(std::vector<std::string>& paths, int status);
  pid_t m_pid = -1;
  int m_fd = -1;
  std::string m_out;
};
