/** @file ary2xml.cpp  Registers the XML exchange library with the loader in programs that link it in. */
#include "exchange/ExchangeLib.h"
#include "exchange/ary2xml.h"
#include "exchange/builtin/BuiltinTable.h"

namespace {
const BuiltinEntry kTable[] = {BUILTIN_ENTRY(xmlReadItem), BUILTIN_ENTRY(xmlReadTuple), BUILTIN_ENTRY(ary2xml),
                               BUILTIN_ENTRY(xmlRelease)};
const bool g_registered = ExchangeLib::addBuiltin("ary2xml", [](const char* fn) { return builtinLookup(kTable, fn); });
}  // namespace
