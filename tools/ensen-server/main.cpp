/** @file main.cpp  ensen-server: the online file store, the ranking and their pages. */
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "Core.h"
#include "Db.h"
#include "Front.h"
#include "Store.h"

namespace {

const char kUsage[] =
    "usage: ensen-server --listen ADDR:PORT --data DIR [--tls-cert FILE --tls-key FILE]\n"
    "                    [--db postgresql://...] [--quota-mb 64] [--threads N]\n"
    "Plain HTTP is served only on a loopback address; any other address needs a certificate and its key.\n";

int usage(const char* why) {
  if (why) std::fprintf(stderr, "ensen-server: %s\n", why);
  std::fputs(kUsage, stderr);
  return 2;
}

/// "ADDR:PORT" or "[V6]:PORT".
bool splitListen(const std::string& s, std::string& host, int& port) {
  // Searching from the right keeps the colons of an IPv6 address in the host: "[::1]:8080" splits
  // into "[::1]" and "8080", and the brackets are then removed.
  size_t colon = s.rfind(':');
  if (colon == std::string::npos || colon + 1 >= s.size()) return false;
  host = s.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.empty()) return false;
  long p = 0;
  for (size_t i = colon + 1; i < s.size(); i++) {
    if (s[i] < '0' || s[i] > '9') return false;
    p = p * 10 + (s[i] - '0');
    // Checked after each digit, so a long run of digits can't overflow p: "70000" is refused at
    // its fifth digit. Port 0 passes and leaves the choice to bind().
    if (p > 65535) return false;
  }
  port = static_cast<int>(p);
  return true;
}

// Accepts s only if strtol consumes all of it and the value lies in lo to hi. The *s test refuses
// an empty string; a number too big for long is clamped by strtol and then fails the range. v is
// written even on failure.
bool number(const char* s, long lo, long hi, long& v) {
  char* end = nullptr;
  v = std::strtol(s, &end, 10);
  return *s && !*end && v >= lo && v <= hi;
}

}  // namespace

int main(int argc, char** argv) {
  std::string listen, data, cert, key, db;
  // hardware_concurrency() may return 0 when the count is unknown, hence the minimum of 2.
  long quotaMb = 64, threads = std::max(2u, std::thread::hardware_concurrency());
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // Every option except --help takes a value, so this test precedes the matching of names.
    if (i + 1 >= argc) return usage(("missing value of " + a).c_str());
    const char* v = argv[++i];
    if (a == "--listen")
      listen = v;
    else if (a == "--data")
      data = v;
    else if (a == "--tls-cert")
      cert = v;
    else if (a == "--tls-key")
      key = v;
    else if (a == "--db")
      db = v;
    else if (a == "--quota-mb") {
      if (!number(v, 1, 1 << 20, quotaMb)) return usage("--quota-mb takes 1 … 1048576");
    } else if (a == "--threads") {
      if (!number(v, 1, 1024, threads)) return usage("--threads takes 1 … 1024");
    } else {
      return usage(("unknown option " + a).c_str());
    }
  }
  std::string host;
  int port = 0;
  if (listen.empty() || !splitListen(listen, host, port)) return usage("--listen ADDR:PORT is needed");
  if (data.empty()) return usage("--data DIR is needed");
  if (cert.empty() != key.empty()) return usage("--tls-cert and --tls-key go together");
  if (cert.empty() && !ensen_server::isLoopback(host)) {
    std::fprintf(stderr, "ensen-server: %s is not a loopback address: plain HTTP is refused there; give --tls-cert "
                 "and --tls-key\n", host.c_str());
    return 2;
  }
  if (!db.empty() && db.rfind("postgresql://", 0) != 0 && db.rfind("postgres://", 0) != 0)
    return usage("--db takes a postgresql:// address");
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  // The error code above is not consulted; what counts is whether a folder exists afterwards, be
  // it new or old.
  if (!std::filesystem::is_directory(data)) {
    std::fprintf(stderr, "ensen-server: %s: cannot use as the data folder\n", data.c_str());
    return 1;
  }
  // SIGTERM and SIGINT are taken by a thread of their own, which stops the server.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  // Must happen before any thread is started, since threads inherit the mask. A thread with these
  // signals unblocked could receive one and end the process by the default action instead of
  // leaving it to sigwait().
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Otherwise writing to a connection the client has closed could kill the process instead of
  // returning an error.
  signal(SIGPIPE, SIG_IGN);
  try {
    // Store keeps a reference to the pool and Front one to the core, so this order of declaration
    // matters: destruction runs in reverse and each outlives its user.
    ensen_server::Pool pool(db.empty() ? data : db, !db.empty());
    ensen_server::Store store(pool);
    ensen_server::Options opt;
    // Megabytes to bytes: the default 64 becomes 67108864.
    opt.quotaBytes = quotaMb << 20;
    opt.threads = static_cast<int>(threads);
    ensen_server::Core core(store, opt);
    ensen_server::Front front(core, opt.threads, &std::cerr);
    std::string error;
    int bound = front.bind(host, port, cert, key, error);
    if (bound < 0) {
      std::fprintf(stderr, "ensen-server: %s\n", error.c_str());
      return 1;
    }
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
      int sig = 0;
      sigwait(&stopSignals, &sig);
      // Set before stop(), so main already sees it when serve() returns because of that call.
      stopped = true;
      front.stop();
    });
    std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    std::printf("listening on %s:%d\n", shown.c_str(), bound);
    // Output to a pipe or file is buffered, and serve() blocks, so without the flush a waiting
    // parent process might not see the port.
    std::fflush(stdout);
    front.serve();
    // If serve() ended by itself, the stopper is still waiting in sigwait(); this signal wakes it,
    // as join() would otherwise hang.
    if (!stopped) kill(getpid(), SIGTERM);
    stopper.join();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ensen-server: %s\n", e.what());
    return 1;
  }
  return 0;
}
