/** @file ary2dxf.cpp  Registers the DXF exchange library with the loader in programs that link it in. */
#include "exchange/ExchangeLib.h"
#include "exchange/ary2dxf.h"
#include "exchange/builtin/BuiltinTable.h"

namespace {
const BuiltinEntry kTable[] = {BUILTIN_ENTRY(dxf2ary), BUILTIN_ENTRY(ary2dxf)};
const bool g_registered = ExchangeLib::addBuiltin("ary2dxf", [](const char* fn) { return builtinLookup(kTable, fn); });
}  // namespace
