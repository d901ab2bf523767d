// A scripted HTTP server on 127.0.0.1 for the client's tests: it records each request and answers with the
// reply a test function gives.
#pragma once

#include <httplib.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Listens on a free loopback port and answers POSTs on httplib's threads: the handler gathers the
// body, stores the request, then sends the status and text the reply function returns. The
// constructor waits until the server runs, so a test can connect at once.
struct FakeRequest {
  std::string path, body, contentType, expect, agent;
};

class FakeServer {
 public:
  /// reply(request) → {status, body}.
  using Replier = std::function<std::pair<int, std::string>(const FakeRequest&)>;
  explicit FakeServer(Replier r) : m_reply(std::move(r)) {
    auto handle = [this](const httplib::Request& q, httplib::Response& res, const httplib::ContentReader& read) {
      std::string body;
      read([&](const char* d, size_t n) {
        body.append(d, n);
        return true;
      });
      FakeRequest f{q.path, body, q.get_header_value("Content-Type"), q.get_header_value("Expect"),
                    q.get_header_value("User-Agent")};
      std::pair<int, std::string> a;
      {
        std::lock_guard<std::mutex> g(m_mutex);
        // Stored before the reply goes out, so a client that has its answer finds its request
        // listed. The lock also covers the reply function, which therefore must not call
        // requests().
        m_requests.push_back(f);
        a = m_reply(f);
      }
      res.status = a.first;
      if (a.first == 302) res.set_header("Location", "/personal/other");
      res.set_content(a.second, "text/plain");
    };
    m_srv.Post(".*", handle);
    port = m_srv.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_srv.listen_after_bind(); });
    while (!m_srv.is_running()) std::this_thread::yield();
  }
  ~FakeServer() {
    // Makes listen_after_bind return; without it the join would never end.
    m_srv.stop();
    m_thread.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
  std::vector<FakeRequest> requests() {
    std::lock_guard<std::mutex> g(m_mutex);
    // A copy, readable while the server records further requests.
    return m_requests;
  }
  int port = 0;

 private:
  Replier m_reply;
  httplib::Server m_srv;
  std::thread m_thread;
  std::mutex m_mutex;
  std::vector<FakeRequest> m_requests;
};
