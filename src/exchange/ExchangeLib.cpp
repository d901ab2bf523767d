/** @file ExchangeLib.cpp  Finds, loads and resolves the exchange libraries (dlopen), or the linked-in ones. */
#include "exchange/ExchangeLib.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <mutex>

#include "platform/ExeDir.h"

namespace {

// Hands out functions of the exchange libraries by name, either through a registered resolver or
// from a shared object opened with dlopen. Lookups and settings share one process-wide state under
// one mutex, and load, which fills a library's record on demand, relies on its caller holding it.
// A resolver wins while the builtins switch is on; otherwise the first folder whose file opens
// supplies a handle, which is kept from then on.
struct Loaded {
  void* (*builtin)(const char*) = nullptr;
  void* handle = nullptr;
};

struct State {
  std::mutex lock;
  std::map<std::string, Loaded> libs;
  std::vector<std::string> dirs;  // empty: the defaults
  bool builtins = true;
};

// Built on the first call, so addBuiltin works from a static initialiser whatever order the source
// files are initialised in.
State& state() {
  static State s;
  return s;
}

std::vector<std::string> defaultDirs() {
  std::string d = exeDir();
  if (d.empty()) d = ".";
  return {d, d + "/../lib/ensen"};
}

/// The library's entry, loaded when possible; the caller holds the lock.
Loaded& load(State& s, const char* lib) {
  Loaded& l = s.libs[lib];
  // A failed search leaves the handle null, so the next request goes through the folders again.
  if (l.handle || (l.builtin && s.builtins)) return l;
  for (const std::string& d : s.dirs.empty() ? defaultDirs() : s.dirs) {
    std::string path = d + "/" + ExchangeLib::fileName(lib);
    if (access(path.c_str(), R_OK) != 0) continue;
    // RTLD_NOW makes a library with unresolved functions fail here, and the next folder is tried.
    l.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (l.handle) break;
  }
  return l;
}

}  // namespace

std::string ExchangeLib::fileName(const char* lib) { return std::string("lib") + lib + ".so"; }

void* ExchangeLib::symbol(const char* lib, const char* fn) {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  Loaded& l = load(s, lib);
  // While a resolver is in use its null is final: the shared object is not tried.
  if (l.builtin && s.builtins) return l.builtin(fn);
  return l.handle ? dlsym(l.handle, fn) : nullptr;
}

bool ExchangeLib::available(const char* lib) {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  Loaded& l = load(s, lib);
  return (l.builtin && s.builtins) || l.handle;
}

J_String ExchangeLib::missingMessage(const char* lib) {
  J_String m = TX("ライブラリがありません(");
  m += fileName(lib).c_str();
  m += ')';
  return m;
}

bool ExchangeLib::addBuiltin(const char* lib, void* (*resolve)(const char* fn)) {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  s.libs[lib].builtin = resolve;
  return true;
}

void ExchangeLib::setSearchDirs(std::vector<std::string> dirs) {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  s.dirs = std::move(dirs);
  // Libraries found in the old folders stay loaded; those not found are looked up afresh.
}

void ExchangeLib::useBuiltins(bool on) {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  s.builtins = on;
}

std::vector<std::string> ExchangeLib::searchDirs() {
  State& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  return s.dirs.empty() ? defaultDirs() : s.dirs;
}
