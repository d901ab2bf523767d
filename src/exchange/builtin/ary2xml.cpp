/** @file ary2xml.cpp  Registers the XML exchange library with the loader in programs that link its sources in. */
#include <cstring>

#include "exchange/ExchangeLib.h"
#include "exchange/ary2xml.h"

namespace {

void* resolve(const char* fn) {
  struct Entry {
    const char* name;
    void* address;
  };
  static const Entry table[] = {
      {"xmlReadItem", reinterpret_cast<void*>(&xmlReadItem)},
      {"xmlReadTuple", reinterpret_cast<void*>(&xmlReadTuple)},
      {"ary2xml", reinterpret_cast<void*>(&ary2xml)},
      {"xmlRelease", reinterpret_cast<void*>(&xmlRelease)},
  };
  for (const Entry& e : table)
    if (std::strcmp(e.name, fn) == 0) return e.address;
  return nullptr;
}

const bool g_registered = ExchangeLib::addBuiltin("ary2xml", &resolve);

}  // namespace
