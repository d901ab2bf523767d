/** @file ExchangeLib.h  Loader of the exchange libraries libary2xml.so, libary2dxf.so and libary2csv.so. */
#pragma once

#include <string>
#include <vector>

#include "base/J_String.h"

/// The exchange libraries, named without "lib" and ".so" ("ary2xml", "ary2dxf", "ary2csv"). A library is
/// looked up beside the executable, then in P/lib/ensen/ for an executable in P/bin/, and loaded with dlopen
/// on first use; a program that links a library's sources in (the tests, benchmarks and fuzz programs)
/// registers them with addBuiltin and uses those instead. The game runs on without a library: the operation
/// that needs it shows missingMessage.
class ExchangeLib {
 public:
  /// Address of function fn of library lib; null when the library or the function is missing.
  static void* symbol(const char* lib, const char* fn);
  /// The same, typed: ExchangeLib::get<decltype(xmlReadItem)>("ary2xml", "xmlReadItem").
  template <typename F>
  static F* get(const char* lib, const char* fn) {
    return reinterpret_cast<F*>(symbol(lib, fn));
  }
  /// Whether library lib can be used (it is loaded now when it was not yet).
  static bool available(const char* lib);
  /// The message of a missing library: "ライブラリがありません(libLIB.so)".
  static J_String missingMessage(const char* lib);
  /// The file name of library lib: "libLIB.so".
  static std::string fileName(const char* lib);
  /// Registers library lib as linked into the program; resolve gives its functions by name (null: none).
  /// Returns true, for a static initialiser to keep.
  static bool addBuiltin(const char* lib, void* (*resolve)(const char* fn));
  /// Folders searched for the libraries, in order; empty restores the defaults (beside the executable,
  /// then ../lib/ensen from it).
  static void setSearchDirs(std::vector<std::string> dirs);
  /// Whether the registered linked-in libraries are used (on by default; tests switch them off).
  static void useBuiltins(bool on);
  /// The folders searched now.
  static std::vector<std::string> searchDirs();
};
