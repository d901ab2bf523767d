/** @file FileDialog.cpp  Starts zenity or kdialog with posix_spawn, reads its answer through a pipe. */
#include "platform/FileDialog.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

// Runs an external file chooser as a child process and collects the paths it prints. A start
// builds the argument vector, spawns the program with its standard output on a pipe, and keeps the
// process id and the read end. After that, either repeated polls gather output without blocking,
// or one blocking finish reads to the end. Both hand the exit status to a common last step, which
// splits the gathered text into paths and resets the state so that another dialog can start.
extern char** environ;

// The wait after SIGTERM reaps the child so that no zombie remains; it blocks until the program
// has exited.
FileDialog::~FileDialog() {
  if (m_fd >= 0) close(m_fd);
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
  }
}

std::string FileDialog::findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t b = 0;
  // Empty PATH entries are skipped: "/usr/bin::/bin" tries two folders. After the last entry b
  // becomes size + 1, which ends the loop.
  while (b <= dirs.size()) {
    size_t e = dirs.find(':', b);
    if (e == std::string::npos) e = dirs.size();
    std::string d = dirs.substr(b, e - b);
    if (!d.empty()) {
      std::string p = d + "/" + name;
      struct stat st;
      // The regular-file test is needed because a directory can pass X_OK too.
      if (stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0) return p;
    }
    b = e + 1;
  }
  return "";
}

std::vector<std::string> FileDialog::arguments(const std::string& program, const Request& r) {
  std::string patterns;
  for (const std::string& p : r.patterns) patterns += (patterns.empty() ? "" : " ") + p;
  std::vector<std::string> a;
  if (program == "kdialog") {
    a = {"kdialog", "--title", r.title};
    if (r.save) {
      a.insert(a.end(), {"--getsavefilename", "."});
    } else {
      a.insert(a.end(), {"--getopenfilename", "."});
      if (!patterns.empty()) a.push_back(patterns + "|" + r.filterName);
      if (r.many) a.insert(a.end(), {"--multiple", "--separate-output"});
    }
    return a;
  }
  a = {"zenity", "--file-selection", "--title=" + r.title};
  if (r.save) a.insert(a.end(), {"--save", "--confirm-overwrite"});
  // The newline separator matches the line splitting in end().
  if (r.many) a.insert(a.end(), {"--multiple", "--separator=\n"});
  if (!r.save && !patterns.empty()) a.push_back("--file-filter=" + r.filterName + " | " + patterns);
  return a;
}

bool FileDialog::start(const Request& r) {
  if (running()) return false;
  std::string prog = findProgram("zenity"), name = "zenity";
  if (prog.empty()) prog = findProgram("kdialog"), name = "kdialog";
  if (prog.empty()) return false;
  std::vector<std::string> args = arguments(name, r);
  std::vector<char*> argv;
  // These pointers refer into args, which must stay unchanged until the spawn.
  for (std::string& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent must drop its write end, or reads would never reach end of file and finish() would
  // hang.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  m_pid = pid;
  m_fd = fds[0];
  m_out.clear();
  return true;
}

int FileDialog::poll(std::vector<std::string>& paths) {
  paths.clear();
  if (!running()) return 1;
  char b[4096];
  for (;;) {
    ssize_t n = read(m_fd, b, sizeof b);
    if (n > 0) {
      m_out.append(b, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Reached on an empty pipe, end of file or an error; waitpid below decides whether the dialog
    // has ended.
    break;
  }
  int status = 0;
  pid_t w = waitpid(m_pid, &status, WNOHANG);
  if (w == 0) return 0;
  // Ended: whatever is still in the pipe belongs to the answer.
  for (;;) {
    ssize_t n = read(m_fd, b, sizeof b);
    if (n > 0) m_out.append(b, static_cast<size_t>(n));
    if (n > 0 || (n < 0 && errno == EINTR)) continue;
    break;
  }
  end(paths, w == m_pid ? status : -1);
  return 1;
}

void FileDialog::finish(std::vector<std::string>& paths) {
  paths.clear();
  if (!running()) return;
  // Blocking mode returns so the loop can read to end of file before waiting; a child stuck on a
  // full pipe would never exit.
  fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
  char b[4096];
  for (;;) {
    ssize_t n = read(m_fd, b, sizeof b);
    if (n > 0) m_out.append(b, static_cast<size_t>(n));
    if (n > 0 || (n < 0 && errno == EINTR)) continue;
    break;
  }
  int status = 0;
  pid_t w = waitpid(m_pid, &status, 0);
  end(paths, w == m_pid ? status : -1);
}

/// The dialog's lines are the chosen files when it ended with status 0.
void FileDialog::end(std::vector<std::string>& paths, int status) {
  // The reset precedes the status check, so running() turns false after a cancel as well.
  close(m_fd);
  m_fd = -1;
  m_pid = -1;
  if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return;
  // "/a/x\n/a/y\n" gives two paths: b goes 0, 5, 10 and stops at the size. A last line without a
  // newline counts too.
  size_t b = 0;
  while (b < m_out.size()) {
    size_t e = m_out.find('\n', b);
    if (e == std::string::npos) e = m_out.size();
    std::string line = m_out.substr(b, e - b);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) paths.push_back(line);
    b = e + 1;
  }
}
