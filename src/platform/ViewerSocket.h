/** @file ViewerSocket.h  The viewer's copy-data channel: a Unix-domain datagram socket. */
#pragma once

#include <optional>
#include <string>

/// Receives copy-data payloads. A datagram is read up to its first NUL byte or its end; one longer
/// than MAX_BYTES is refused without effect.
class ViewerSocket {
 public:
  static constexpr size_t MAX_BYTES = 65536;

  ViewerSocket() = default;
  ~ViewerSocket();
  ViewerSocket(const ViewerSocket&) = delete;
  ViewerSocket& operator=(const ViewerSocket&) = delete;

  /// The default path: $XDG_RUNTIME_DIR/ensen-viewer.sock, else /tmp/ensen-viewer-UID.sock.
  static std::string defaultPath();
  /// Binds the socket at path (a stale socket file left by an ended run is replaced; a socket that
  /// another running program answers on is left alone). False with a message in error.
  bool open(const std::string& path, std::string& error);
  /// The payload of a datagram of n bytes: its bytes up to the first NUL, or nothing when it is longer
  /// than MAX_BYTES (refused).
  static std::optional<std::string> payloadOf(const char* data, size_t n);
  /// Waits up to timeoutMs for one datagram; the payload, or nothing (time-out, refused datagram).
  std::optional<std::string> receive(int timeoutMs);
  /// Closes the socket and removes its file.
  void close();
  const std::string& path() const { return m_path; }

 private:
  int m_fd = -1;
  std::string m_path;
};
