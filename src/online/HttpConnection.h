/** @file HttpConnection.h  One form POST over libcurl: the body buffer, the reply buffer (or a reply sink),
 *  the base address of the online services and the rules every request follows. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "base/J_String.h"
#include "persist/DataInputStream.h"
#include "persist/DataOutputStream.h"

/// A connection lives for one request: construct, write the body, connect, read the reply, close.
/// Every request is a POST with the single header "Content-Type: application/x-www-form-urlencoded", no
/// redirects, the agent "ensen/VERSION"; HTTPS with the certificate and the host checked, plain HTTP only to
/// a loopback host. It fails on no connection within 10 s, 15 s without a byte moving, 120 s in all, or a
/// status other than 200.
class HttpConnection {
 public:
  /// Refuses (IOException) an address that is neither https nor http to a loopback host; nothing is sent.
  explicit HttpConnection(const J_String& url);
  explicit HttpConnection(const std::string& url);
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  OutputStream& openOutputStream() { return m_dos; }
  DataOutputStream& openDataOutputStream() { return m_dos; }
  /// Sends the body and reads the reply (into the buffer, at most m_iMaxReply bytes, or into m_sink).
  /// Throws IOException on any failure.
  void connect();
  /// The reply buffer.
  InputStream openInputStream() const { return InputStream(m_reply); }
  DataInputStream openDataInputStream() const { return DataInputStream(openInputStream()); }
  /// Ends the request (the handle is released).
  void close();
  /// Accepted and ignored: every request is a form POST.
  void setRequestMethod(const J_String&) {}
  void setRequestProperty(const J_String&, const J_String&) {}

  /// Bytes of the reply as they arrive; returning false ends the transfer there, which is no failure.
  std::function<bool(const int8_t* p, size_t n)> m_sink;
  /// Reply bytes kept in the buffer when there is no sink; the rest is not read.
  size_t m_iMaxReply = 1024;
  /// The reply buffer after connect.
  ByteArray m_reply;

  /// The base address in use: ENSEN_ONLINE_URL of the environment, else the build's; ends with "/".
  static std::string baseUrl();
  /// Requests sent in this run, and reply bytes received by them.
  static int64_t requests();
  static int64_t received();
  /// Whether url may be requested: https, or http to 127.0.0.0/8, ::1 or localhost.
  static bool isAllowed(const std::string& url);

 private:
  std::string m_sUrl;
  DataOutputStream m_dos;
  void* m_curl = nullptr;
};
