/** @file Instance.h  A whole server in this process on 127.0.0.1:0 over SQLite in a folder (tests, benchmarks). */
#pragma once

#include <memory>
#include <string>

#include "Core.h"
#include "Db.h"
#include "Front.h"
#include "Store.h"

namespace ensen_server {

class Instance {
 public:
  Instance(const std::string& dir, Options opt) : pool(dir, false), store(pool), core(store, opt), front(core, opt.threads, nullptr) {
    std::string error;
    port = front.bind("127.0.0.1", 0, "", "", error);
    if (port > 0) front.start();
  }
  ~Instance() { front.stop(); }
  /// The base address ("http://127.0.0.1:PORT/").
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

  Pool pool;
  Store store;
  Core core;
  Front front;
  int port = -1;
};

}  // namespace ensen_server
