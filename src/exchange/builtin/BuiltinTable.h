/** @file BuiltinTable.h  A linked-in exchange library's functions by name, for ExchangeLib::addBuiltin. */
#pragma once

#include <cstring>

/// One function of a library.
struct BuiltinEntry {
  const char* name;
  void* address;
};

/// The address of fn in table, null when it has none.
template <size_t N>
void* builtinLookup(const BuiltinEntry (&table)[N], const char* fn) {
  for (const BuiltinEntry& e : table)
    if (std::strcmp(e.name, fn) == 0) return e.address;
  return nullptr;
}

/// An entry for function f under its own name.
#define BUILTIN_ENTRY(f) BuiltinEntry { #f, reinterpret_cast<void*>(&f) }
