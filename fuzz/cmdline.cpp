/** @file cmdline.cpp  Fuzz target: the command line, read whole, and the window geometry taken from it. */
#include <climits>
#include <cstring>

#include "shell/CommandLine.h"
#include "support/fuzz_support.h"

namespace {

/// A path switch holds a NUL-terminated path of at most 259 bytes, none of them a blank or control byte.
void checkPath(const char (&p)[260]) {
  size_t n = strnlen(p, sizeof p);
  FUZZ_CHECK(n < sizeof p);
  for (size_t i = 0; i < n; i++) FUZZ_CHECK(static_cast<unsigned char>(p[i]) > 32);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CommandLine cl = parseCommandLine(fuzz::text(data, size));
  checkPath(cl.sCSV);
  checkPath(cl.sDXF);
  checkPath(cl.sXML);
  checkPath(cl.sSocket);
  FUZZ_CHECK(cl.width() >= 1 && cl.width() <= CommandLine::MAX_SIDE);
  FUZZ_CHECK(cl.height() >= 1 && cl.height() <= CommandLine::MAX_SIDE);
  FUZZ_CHECK(!(cl.bTool && cl.layered()));
  // Screens of every size the display might report.
  for (int s : {INT_MIN, -1, 0, 1, 768, 1920, 16384, INT_MAX}) {
    int l = cl.left(s), t = cl.top(s);
    if (!cl.bX) FUZZ_CHECK(l == static_cast<int>((int64_t{s} - cl.width()) / 2));
    if (!cl.bY) FUZZ_CHECK(t == static_cast<int>((int64_t{s} - cl.height()) / 4));
  }
  return 0;
}
