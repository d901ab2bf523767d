/** @file Front.h  The HTTP(S) front end: cpp-httplib routes onto Core, the request log, the listening socket. */
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "Core.h"

namespace httplib {
class Server;
}

namespace ensen_server {

/// Whether host is a loopback address (127.0.0.0/8, ::1) or "localhost".
bool isLoopback(const std::string& host);

class Front {
 public:
  /// log receives one line per request (may be null).
  Front(Core& core, int threads, std::ostream* log);
  ~Front();
  /// Binds host:port (0: any free port) with TLS when both files are given; returns the bound port, −1 on
  /// failure (error says why).
  int bind(const std::string& host, int port, const std::string& cert, const std::string& key, std::string& error);
  /// Serves until stop() (blocking); nothing when bind failed.
  void serve();
  /// Serves on a thread of its own.
  void start();
  void stop();

 private:
  Core& m_core;
  int m_iThreads;
  std::ostream* m_log;
  std::unique_ptr<httplib::Server> m_srv;
  std::thread m_thread;
  int m_iListenFd = -1;
  bool m_bBound = false;
};

}  // namespace ensen_server
