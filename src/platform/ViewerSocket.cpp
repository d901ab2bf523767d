/** @file ViewerSocket.cpp  Unix-domain datagram socket of the viewer: bind, receive, refuse oversized. */
#include "platform/ViewerSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

/// Closes the socket.
ViewerSocket::~ViewerSocket() { close(); }

/// The socket path under the user's runtime folder.
std::string ViewerSocket::defaultPath() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir && *dir) return std::string(dir) + "/ensen-viewer.sock";
  return "/tmp/ensen-viewer-" + std::to_string(getuid()) + ".sock";
}

/// Binds a fresh socket at path.
bool ViewerSocket::open(const std::string& path, std::string& error) {
  close();
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    error = "socket path is empty or too long: " + path;
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      ::close(fd);
      error = path + " exists and is not a socket";
      return false;
    }
    // A socket somebody still reads is in use; a left-over one refuses the connection.
    int probe = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    bool inUse = probe >= 0 && connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (probe >= 0) ::close(probe);
    if (inUse) {
      ::close(fd);
      error = path + " is in use by another program";
      return false;
    }
    unlink(path.c_str());
  }
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    error = path + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  chmod(path.c_str(), 0600);
  m_fd = fd;
  m_path = path;
  return true;
}

/// Bytes up to the first NUL; an oversized datagram (n is its whole length) is not read at all.
std::optional<std::string> ViewerSocket::payloadOf(const char* data, size_t n) {
  if (n > MAX_BYTES) return std::nullopt;  // too long: refused
  size_t len = 0;
  while (len < n && data[len] != 0) len++;
  return std::string(data, len);
}

/// Reads one datagram with MSG_TRUNC so that an oversized one is recognised.
std::optional<std::string> ViewerSocket::receive(int timeoutMs) {
  if (m_fd < 0) return std::nullopt;
  pollfd p{m_fd, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN)) return std::nullopt;
  std::vector<char> buf(MAX_BYTES + 1);
  ssize_t n = recv(m_fd, buf.data(), buf.size(), MSG_TRUNC | MSG_DONTWAIT);
  if (n < 0) return std::nullopt;
  return payloadOf(buf.data(), static_cast<size_t>(n));
}

/// Closes and unlinks.
void ViewerSocket::close() {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
    unlink(m_path.c_str());
  }
  m_path.clear();
}
