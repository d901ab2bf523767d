/** @file Screenshot.cpp  The screenshot folder (XDG), the file name from the clock, the PNG file. */
#include "platform/Screenshot.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/PngFile.h"

// Picks a folder, names the picture after a local time and hands the pixels to writePngFile. The
// folder comes from the environment or from a helper program run as a child process, whose output
// is read through a pipe; the child gets the environment declared here. An empty folder string
// means that none was found, and saveScreenshot turns it into an error message.
extern char** environ;

namespace {

/// A non-empty environment variable, or "".
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : std::string();
}

/// The first line `xdg-user-dir PICTURES` prints, started with an argument vector; "" when it cannot run.
std::string xdgUserDirPictures() {
  int fds[2];
  if (pipe(fds) != 0) return "";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addclose(&fa, fds[1]);
  char prog[] = "xdg-user-dir";
  char arg[] = "PICTURES";
  char* argv[] = {prog, arg, nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, prog, &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent's write end must be closed before reading, or read would never see the end of the
  // pipe.
  close(fds[1]);
  std::string out;
  if (rc == 0) {
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (rc != 0) return "";
  int status = 0;
  // Reaps the child so that no zombie stays; a wait interrupted by a signal is repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
  size_t nl = out.find('\n');
  if (nl != std::string::npos) out.resize(nl);
  return out;
}

/// Whether two paths name the same folder, spelled with or without a trailing slash.
bool sameFolder(std::string a, std::string b) {
  while (a.size() > 1 && a.back() == '/') a.pop_back();
  while (b.size() > 1 && b.back() == '/') b.pop_back();
  return a == b;
}

}  // namespace

std::string screenshotFolder() {
  if (std::string p = env("XDG_PICTURES_DIR"); !p.empty()) return p;
  const std::string home = env("HOME");
  // A relative answer is passed over, and so is the home folder, with or without a trailing slash.
  if (std::string p = xdgUserDirPictures(); !p.empty() && p[0] == '/' && !sameFolder(p, home)) return p;
  if (std::string d = env("XDG_DATA_HOME"); !d.empty()) return d + "/ensen";
  if (!home.empty()) return home + "/.local/share/ensen";
  return "";
}

std::string screenshotFileName(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "ensen-%04d%02d%02d-%02d%02d%02d.png", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

bool saveScreenshot(const std::string& folder, std::time_t t, const uint32_t* px, int w, int h, std::string& path,
                    std::string& error) {
  if (folder.empty()) {
    error = "no folder for screenshots (neither XDG_PICTURES_DIR nor HOME is set)";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The outcome decides, not ec from the call above: a folder that was already there is as good as
  // a new one.
  if (!std::filesystem::is_directory(folder, ec)) {
    error = folder + ": not a folder that can be made";
    return false;
  }
  const std::string name = screenshotFileName(t);
  const std::string stem = name.substr(0, name.size() - 4);
  path = folder + "/" + name;
  // The second picture of the same second gets -2, the next -3, up to -999; if that is taken too,
  // the check below gives up.
  for (int i = 2; std::filesystem::exists(path, ec) && i < 1000; i++)
    path = folder + "/" + stem + "-" + std::to_string(i) + ".png";
  if (std::filesystem::exists(path, ec)) {
    error = path + ": the name is taken";
    return false;
  }
  // Written without alpha, because the top byte of these pixels is 0 and would make the picture
  // fully transparent.
  return writePngFile(path, px, w, h, false, error);
}
