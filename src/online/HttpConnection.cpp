/** @file HttpConnection.cpp  The libcurl request: options, certificate bundle, time-outs and reply handling. */
#include "online/HttpConnection.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "persist/IOException.h"

#ifndef ENSEN_ONLINE_DEFAULT_URL
// Used by baseUrl when the environment names no address; a build can define its own.
#define ENSEN_ONLINE_DEFAULT_URL "https://localhost:8443/"
#endif
#ifndef ENSEN_AGENT_VERSION
#define ENSEN_AGENT_VERSION "0"
#endif

namespace {

// Totals for the whole process, atomic so that connections on different threads can add to them.
std::atomic<int64_t> g_requests{0}, g_received{0};

// libcurl's global set-up must come before its other calls and run once; call_once also makes a
// second thread wait until it is done.
void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

/// The lower-case scheme and the host of url ("" when it does not parse).
bool schemeAndHost(const std::string& url, std::string& scheme, std::string& host) {
  globalInit();
  CURLU* u = curl_url();
  if (!u) return false;
  bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  // Both start as null because curl_free accepts null: one clean-up path then serves success and
  // every failure. The texts are copied into scheme and host before they are freed.
  char* s = nullptr;
  char* h = nullptr;
  ok = ok && curl_url_get(u, CURLUPART_SCHEME, &s, 0) == CURLUE_OK && curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK;
  if (ok) {
    scheme = s;
    host = h;
  }
  curl_free(s);
  curl_free(h);
  curl_url_cleanup(u);
  return ok;
}

// Judges the text of the host without any name lookup, so another name that resolves to this
// machine is still refused. An IPv6 host comes in square brackets, which are cut off first. For
// IPv4 the top byte decides, so the whole 127 block counts.
bool loopback(std::string host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (host == "localhost" || host == "::1") return true;
  in_addr a{};
  return inet_pton(AF_INET, host.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

/// The system's certificates followed by those of ENSEN_ONLINE_CA; "" when that variable is unset.
/// Throws IOException when the file named by it cannot be read.
std::string extraBundle() {
  const char* extra = std::getenv("ENSEN_ONLINE_CA");
  if (!extra || !*extra) return {};
  std::ifstream f(extra, std::ios::binary);
  std::stringstream pem;
  pem << f.rdbuf();
  // The search for the marker also catches an empty file or one in another format, which would
  // otherwise show up only as a failed TLS handshake.
  if (!f || pem.str().find("-----BEGIN CERTIFICATE-----") == std::string::npos)
    throw IOException(std::string("ENSEN_ONLINE_CA: cannot read certificates from ") + extra);
  std::string system;
  const curl_version_info_data* v = curl_version_info(CURLVERSION_NOW);
  // The first path that opens wins: libcurl's built-in one, then the common Linux location. If
  // neither opens, only the extra certificates count.
  for (const char* path : {v && v->cainfo ? v->cainfo : "", "/etc/ssl/certs/ca-certificates.crt"}) {
    if (!*path) continue;
    std::ifstream s(path, std::ios::binary);
    if (!s) continue;
    std::stringstream b;
    b << s.rdbuf();
    system = b.str();
    break;
  }
  // The line break keeps the last line of one bundle from running into the first line of the next.
  return system + "\n" + pem.str();
}

/// Seconds of a time-out, shortened by an environment variable (a test's hung server need not take 15 s).
long seconds(const char* env, long normal) {
  const char* v = std::getenv(env);
  if (!v) return normal;
  // The variable can only shorten: with a normal value of 15, "3" gives 3, while "60", "0" and
  // "abc" give 15. Zero is kept out because libcurl does not take it as an immediate time-out.
  long s = std::strtol(v, nullptr, 10);
  return s >= 1 && s < normal ? s : normal;
}

// What onData needs during one transfer; it lives on connect's stack. stopped tells a deliberate
// stop from a real write error, as libcurl reports both alike.
struct Transfer {
  HttpConnection* conn;
  std::string reply;
  bool stopped = false;
};

// libcurl takes any return value other than len as a write error and ends the transfer, which is
// how both branches stop early. With a sink the bytes go only there and reply stays empty.
size_t onData(char* p, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t len = size * n;
  g_received += static_cast<int64_t>(len);
  if (t->conn->m_sink) {
    if (!t->conn->m_sink(reinterpret_cast<const int8_t*>(p), len)) {
      t->stopped = true;
      return 0;
    }
    return len;
  }
  // The inner min keeps the unsigned subtraction from wrapping. With a limit of 1000 and 900 bytes
  // stored, a piece of 300 has room for 100: those are appended and the transfer stops.
  size_t room = t->conn->m_iMaxReply - std::min(t->conn->m_iMaxReply, t->reply.size());
  t->reply.append(p, std::min(room, len));
  if (len > room) {
    t->stopped = true;
    return 0;
  }
  return len;
}

}  // namespace

HttpConnection::HttpConnection(const J_String& url) : HttpConnection(url.toUtf8()) {}

HttpConnection::HttpConnection(const std::string& url) : m_sUrl(url) {
  // The check comes before the handle is made, so a refused address leaves nothing to release; the
  // destructor does not run after a throw here.
  if (!isAllowed(url)) throw IOException("refused address (https, or http to this machine only): " + url);
  globalInit();
  m_curl = curl_easy_init();
  if (!m_curl) throw IOException("no connection handle");
}

HttpConnection::~HttpConnection() { close(); }

// May be called repeatedly, since the pointer is cleared; connect throws from then on.
void HttpConnection::close() {
  if (m_curl) curl_easy_cleanup(static_cast<CURL*>(m_curl));
  m_curl = nullptr;
}

// https passes for any host, http only for a loopback host; other schemes and addresses that do
// not parse are refused.
bool HttpConnection::isAllowed(const std::string& url) {
  std::string scheme, host;
  if (!schemeAndHost(url, scheme, host)) return false;
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "https" || (scheme == "http" && loopback(host));
}

std::string HttpConnection::baseUrl() {
  const char* env = std::getenv("ENSEN_ONLINE_URL");
  std::string u = env && *env ? env : ENSEN_ONLINE_DEFAULT_URL;
  // The closing slash lets a path be appended directly. The address itself is checked only by the
  // constructor.
  if (u.empty() || u.back() != '/') u += '/';
  return u;
}

int64_t HttpConnection::requests() { return g_requests; }
int64_t HttpConnection::received() { return g_received; }

void HttpConnection::connect() {
  if (!m_curl) throw IOException("the connection is closed");
  CURL* c = static_cast<CURL*>(m_curl);
  // libcurl keeps pointers to body and bundle instead of copying them, so both must live until
  // curl_easy_perform returns. extraBundle can throw and therefore runs before the header list is
  // allocated.
  ByteArray body = m_dos.toByteArray();
  std::string bundle = extraBundle();
  Transfer t{this, {}, false};
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
  // A name with nothing after the colon removes a header libcurl would send itself. Without Expect
  // there is no wait for a 100 reply before a larger body.
  headers = curl_slist_append(headers, "Expect:");
  headers = curl_slist_append(headers, "Accept:");
  curl_easy_setopt(c, CURLOPT_URL, m_sUrl.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  // An empty body is passed as "" because a null pointer would make libcurl ask a read callback
  // for data. The length is given separately, so the body may contain zero bytes.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.length() > 0 ? reinterpret_cast<const char*>(body.data()) : "");
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(std::max(body.length(), 0)));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  // The constructor checked only m_sUrl, so no other address may be followed; a redirect ends as a
  // status other than 200 and throws.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "ensen/" ENSEN_AGENT_VERSION);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, seconds("ENSEN_ONLINE_CONNECT_S", 10));
  // Less than one byte per second for the stall time ends the transfer; the total limit also ends
  // one that keeps trickling.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, seconds("ENSEN_ONLINE_STALL_S", 15));
  curl_easy_setopt(c, CURLOPT_TIMEOUT, seconds("ENSEN_ONLINE_TOTAL_S", 120));
  // A record reader stops at its record's end: small reads keep what arrives beyond it small.
  if (m_sink) curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 1024L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_blob blob{};
  if (!bundle.empty()) {
    blob.data = bundle.data();
    blob.len = bundle.size();
    blob.flags = CURL_BLOB_NOCOPY;
    curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
  }
  // Counted before the transfer, so failed requests are included.
  g_requests++;
  CURLcode rc = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  // A write error with stopped set is onData's own stop and counts as success, so a reply cut at
  // m_iMaxReply is kept.
  if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && t.stopped))
    throw IOException(std::string("request failed: ") + curl_easy_strerror(rc));
  // Both checks come before m_reply is assigned, so a failed request leaves its earlier value.
  if (status != 200) throw IOException("request failed: HTTP status " + std::to_string(status));
  m_reply = ByteArray(reinterpret_cast<const int8_t*>(t.reply.data()), static_cast<int>(t.reply.size()));
}
