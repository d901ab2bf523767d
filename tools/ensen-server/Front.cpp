/** @file Front.cpp  Routes, security headers, the request log and the listening socket of the server. */
#include "Front.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <chrono>
#include <ctime>
#include <httplib.h>
#include <mutex>

namespace ensen_server {

bool isLoopback(const std::string& host) {
  if (host == "localhost" || host == "::1") return true;
  in_addr a{};
  if (inet_pton(AF_INET, host.c_str(), &a) == 1) return (ntohl(a.s_addr) >> 24) == 127;
  return false;
}

namespace {

/// What the log line of the request being handled on this thread shows.
struct LogFields {
  std::chrono::steady_clock::time_point start;
  std::string cmd, prm;
  int64_t bytes = 0;
};
// Works because routing, handler and logger of a request run on one worker thread. The pre-routing
// handler resets it, so nothing of the previous request remains.
thread_local LogFields t_log;
std::mutex g_logMutex;

void headers(httplib::Response& res, const Reply& r) {
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_header("Cache-Control", "no-store");
  if (r.html) {
    // Inline styles must stay allowed for the style block that Core::page writes, and form-action
    // for the registration form. Scripts are covered by default-src, so a page that needs one
    // needs a change here.
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; base-uri 'none'; "
                   "frame-ancestors 'none'");
    res.set_header("Referrer-Policy", "no-referrer");
  }
}

/// Hands a Core reply to httplib (a streamed one through a content provider).
void send(httplib::Response& res, Reply r) {
  headers(res, r);
  res.status = r.status;
  t_log.cmd = r.cmd;
  t_log.prm = r.prm;
  if (r.streamSize < 0) {
    t_log.bytes = static_cast<int64_t>(r.body.size());
    res.set_content(r.body, r.type.c_str());
    return;
  }
  // The announced size, which the log shows even if the stream breaks off early.
  t_log.bytes = r.streamSize;
  // The provider runs after send() has returned and may be copied by the library, so the producer
  // and its flag are held by shared pointers.
  auto stream = std::make_shared<decltype(r.stream)>(std::move(r.stream));
  auto done = std::make_shared<bool>(false);
  res.set_content_provider(static_cast<size_t>(r.streamSize), r.type.c_str(),
                           [stream, done](size_t, size_t, httplib::DataSink& sink) {
                             // The first call writes the whole reply. The library calls again only
                             // while bytes are still owed, which means the producer fell short,
                             // and false then ends the response.
                             if (*done) return false;
                             *done = true;
                             return (*stream)([&](std::string_view v) { return sink.write(v.data(), v.size()); });
                           });
}

}  // namespace

Front::Front(Core& core, int threads, std::ostream* log) : m_core(core), m_iThreads(threads), m_log(log) {}

Front::~Front() { stop(); }

int Front::bind(const std::string& host, int port, const std::string& cert, const std::string& key,
                std::string& error) {
  // Either path alone already selects TLS, so half a pair ends in the error below and not in plain
  // HTTP.
  if (!cert.empty() || !key.empty()) {
    auto s = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    if (!s->is_valid()) {
      error = "the certificate or the key does not load";
      return -1;
    }
    m_srv = std::move(s);
  } else {
    m_srv = std::make_unique<httplib::Server>();
  }
  httplib::Server& s = *m_srv;
  int threads = m_iThreads;
  // The library takes ownership of the pool. Its size bounds the requests handled at once, as each
  // connection occupies one worker.
  s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  s.set_payload_max_length(Core::kMaxBody * 2);  // the handlers stop reading at kMaxBody themselves
  s.set_read_timeout(15, 0);
  s.set_write_timeout(15, 0);
  // One request per connection, so an idle client does not keep a worker.
  s.set_keep_alive_max_count(1);
  s.set_socket_options([this](int fd) {
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Kept for the listen() call further down; the library runs this callback while it binds.
    m_iListenFd = fd;
  });
  s.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    t_log = LogFields{std::chrono::steady_clock::now(), {}, {}, 0};
    return httplib::Server::HandlerResponse::Unhandled;
  });
  Core& core = m_core;
  // Bodies are read here, not by the library (whose own limit for form bodies is far below an upload piece).
  auto post = [&s, &core](const char* path, Reply (Core::*handler)(std::string_view, const std::string&)) {
    // The route keeps its own copy of the member pointer, as the post helper is gone when requests
    // arrive; core must outlive the server.
    s.Post(path, [&core, handler](const httplib::Request& q, httplib::Response& r, const httplib::ContentReader& read) {
      std::string body;
      bool over = false;
      read([&](const char* d, size_t n) {
        // A body of exactly 262144 bytes still passes. The flag lets the code after the read tell
        // this stop from other ends and answer 413.
        if (body.size() + n > Core::kMaxBody) {
          over = true;
          return false;
        }
        body.append(d, n);
        return true;
      });
      if (over) {
        r.status = 413;
        return;
      }
      send(r, (core.*handler)(body, q.remote_addr));
    });
  };
  post("/personal/qvfile.php", &Core::qvfile);
  post("/personal/rank5_send.php", &Core::rankSend);
  post("/personal/entry.php", &Core::entryPost);
  s.Get("/personal/", [&core](const httplib::Request&, httplib::Response& r) { send(r, core.index()); });
  s.Get("/personal/entry.php", [&core](const httplib::Request&, httplib::Response& r) { send(r, core.entryForm()); });
  s.Get("/personal/rank5_entry.php", [&core](const httplib::Request& q, httplib::Response& r) {
    std::map<std::string, std::string> f;
    // Keeps the first value of a repeated name, as parseForm does for posted fields.
    for (const auto& [k, v] : q.params) f.emplace(k, v);
    send(r, core.rankEntry(f));
  });
  s.set_error_handler([](const httplib::Request&, httplib::Response& r) {
    // Fills in only empty bodies: a 413 becomes "413" and a newline, while the 404 pages of
    // rankEntry stay as they are.
    if (r.body.empty()) r.set_content(std::to_string(r.status) + "\n", "text/plain; charset=UTF-8");
  });
  std::ostream* log = m_log;
  s.set_logger([log](const httplib::Request& q, const httplib::Response& r) {
    if (!log) return;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t_log.start);
    char when[32];
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::string path = q.path.size() <= 64 ? q.path : q.path.substr(0, 64);
    // Blanks and control characters would break the line into false fields or extra lines, so they
    // are replaced, as qvfile does for cmd and prm.
    for (char& c : path)
      if (c < 0x21 || c > 0x7E) c = '?';
    // Held for the whole line, so that lines from different workers do not mix.
    std::lock_guard<std::mutex> g(g_logMutex);
    *log << when << ' ' << q.remote_addr << ' ' << path << " cmd=" << (t_log.cmd.empty() ? "-" : t_log.cmd)
         << " prm=" << (t_log.prm.empty() ? "-" : t_log.prm) << ' ' << r.status << ' ' << t_log.bytes << "B "
         << ms.count() << "ms\n"
         << std::flush;
  });
  // Port 0 lets the system choose, and the port it chose is what bind() returns.
  int bound = port == 0 ? s.bind_to_any_port(host) : (s.bind_to_port(host, port) ? port : -1);
  if (bound < 0) {
    error = "cannot listen on " + host + ":" + std::to_string(port);
    return -1;
  }
  // A deeper queue of connections waiting to be accepted than the library's own.
  if (m_iListenFd >= 0) ::listen(m_iListenFd, 1024);
  m_bBound = true;
  return bound;
}

void Front::serve() {
  if (m_bBound) m_srv->listen_after_bind();
}

// Returns only when the accept loop is running, so a caller can connect, or call stop(), straight
// away.
void Front::start() {
  if (!m_bBound) return;
  m_thread = std::thread([this] { serve(); });
  while (m_srv && !m_srv->is_running()) std::this_thread::yield();
}

// May be called more than once, and the destructor does so again. The join makes sure the thread
// has left m_srv before that is destroyed; when serve() ran on the caller's own thread there is
// nothing to join.
void Front::stop() {
  if (m_srv) m_srv->stop();
  if (m_thread.joinable()) m_thread.join();
}

}  // namespace ensen_server
