/** @file ary2csv.cpp  Registers the CSV exchange library with the loader in programs that link it in. */
#include "exchange/ExchangeLib.h"
#include "exchange/ary2csv.h"
#include "exchange/builtin/BuiltinTable.h"

namespace {
const BuiltinEntry kTable[] = {BUILTIN_ENTRY(CSV_CreateFile_READ), BUILTIN_ENTRY(CSV_CreateFile_WRITE),
                               BUILTIN_ENTRY(CSV_division),        BUILTIN_ENTRY(CSV_WriteST),
                               BUILTIN_ENTRY(CSV_WriteYD),         BUILTIN_ENTRY(CSV_WriteSB),
                               BUILTIN_ENTRY(CSV_WritePF),         BUILTIN_ENTRY(CSV_WriteFB)};
const bool g_registered = ExchangeLib::addBuiltin("ary2csv", [](const char* fn) { return builtinLookup(kTable, fn); });
}  // namespace
