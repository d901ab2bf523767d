/** @file csv.cpp  Fuzz target: CSV_division over any line, station lines written and split again, and the input
 *  as a station file read into a small game with track (a refused file changes nothing; the tables stay sound). */
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "exchange/ary2csv.h"
#include "support/exchange_game.h"
#include "support/fuzz_support.h"

namespace {

bool isLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::importStations(data, size);
  FuzzedDataProvider in(data, size);
  std::string line = in.ConsumeRandomLengthString(8192);
  char f[16][256];
  int n = CSV_division(f, line.c_str());
  FUZZ_CHECK(n >= 0 && n <= 16);
  for (int i = 0; i < 16; i++) {
    size_t len = strnlen(f[i], 256);
    FUZZ_CHECK(len <= 255);
    if (i >= n) FUZZ_CHECK(len == 0);
  }
  // A name (no NUL, at most 255 bytes, not ending inside a double-byte character) written as a station
  // line splits back into the same four fields.
  std::string name = in.ConsumeRandomLengthString(255);
  name = name.substr(0, name.find('\0'));  // a C string ends there
  size_t k = 0;
  while (k < name.size()) k += isLead(static_cast<unsigned char>(name[k])) ? 2 : 1;
  if (k > name.size()) name.pop_back();
  int32_t x = in.ConsumeIntegral<int32_t>(), y = in.ConsumeIntegral<int32_t>();
  int fd = CSV_CreateFile_WRITE("st.csv");
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(CSV_WriteST(fd, name.c_str(), x, y) == 0);
  ::close(fd);
  fd = CSV_CreateFile_READ("st.csv");
  FUZZ_CHECK(fd >= 0);
  std::string text(8192, '\0');
  ssize_t got = ::read(fd, text.data(), text.size());
  ::close(fd);
  FUZZ_CHECK(got >= 2 && text.compare(static_cast<size_t>(got) - 2, 2, "\r\n") == 0);
  text.resize(static_cast<size_t>(got) - 2);
  n = CSV_division(f, text.c_str());
  FUZZ_CHECK(n == 4);
  FUZZ_CHECK(std::strcmp(f[0], "ST") == 0 && name == f[1]);
  FUZZ_CHECK(std::to_string(x) == f[2] && std::to_string(y) == f[3]);
  return 0;
}
