/** @file streams.cpp  Fuzz target: big-endian streams over memory and save slots, and slot locations. */
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "persist/ByteArrayInputStream.h"
#include "persist/Connector.h"
#include "persist/IOException.h"
#include "support/fuzz_support.h"

namespace {

ByteArray bytesOf(const std::vector<uint8_t>& v) {
  return ByteArray(reinterpret_cast<const int8_t*>(v.data()), static_cast<int>(v.size()));
}

/// Typed reads in the order the input asks; the position never leaves the data.
void readAll(DataInputStream& d, FuzzedDataProvider& in, int length) {
  int ops = in.ConsumeIntegralInRange(0, 24);
  for (int i = 0; i < ops; i++) {
    try {
      switch (in.ConsumeIntegralInRange(0, 6)) {
        case 0:
          (void)d.readByte();
          break;
        case 1:
          (void)d.readShort();
          break;
        case 2:
          (void)d.readInt();
          break;
        case 3:
          (void)d.readLong();
          break;
        case 4: {
          ByteArray a(in.ConsumeIntegralInRange(0, 300));
          int n = d.read(a);
          FUZZ_CHECK(n >= 0 && n <= a.length());
          break;
        }
        case 5: {
          JArray<int16_t> a(in.ConsumeIntegralInRange(0, 150));
          int n = d.read(a);
          FUZZ_CHECK(n >= 0 && n <= 2 * a.length());
          break;
        }
        case 6:
          FUZZ_CHECK(d._getPtr().length() <= length);
          break;
      }
    } catch (const IOException&) {
      // a value cut by the end of the data
    }
    if (!d.m_h) FUZZ_CHECK(d.m_iPos >= 0 && d.m_iPos <= length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterScratchDir();  // save slots are files of the working directory
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // A memory stream over bytes of the input, and a slice of them.
  std::vector<uint8_t> content = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 1024));
  ByteArray buf = bytesOf(content);
  DataInputStream mem{InputStream(buf)};
  readAll(mem, in, buf.length());
  int off = in.ConsumeIntegral<int>(), len = in.ConsumeIntegral<int>();
  ByteArrayInputStream slice(buf, off, len);
  FUZZ_CHECK(slice.m_ca.length() <= buf.length());
  DataInputStream sliced{slice};
  readAll(sliced, in, slice.m_ca.length());
  // Typed writes come back from typed reads.
  DataOutputStream out;
  int8_t b = in.ConsumeIntegral<int8_t>();
  int16_t s = in.ConsumeIntegral<int16_t>();
  int32_t i = in.ConsumeIntegral<int32_t>();
  int64_t l = in.ConsumeIntegral<int64_t>();
  out.writeByte(b), out.writeShort(s), out.writeInt(i), out.writeLong(l);
  out.write(buf);
  FUZZ_CHECK(out.size() == 15 + buf.length());
  DataInputStream back{InputStream(out.toByteArray())};
  FUZZ_CHECK(back.readByte() == b && back.readShort() == s && back.readInt() == i && back.readLong() == l);
  // A save slot named by the input: written, closed, read back.
  std::string url =
      in.ConsumeBool() ? "scratchpad:///0;pos=" + in.ConsumeRandomLengthString(16) : in.ConsumeRandomLengthString(40);
  J_String location(url.c_str());
  std::string file = Connector::slotFileName(location);
  if (!file.empty()) FUZZ_CHECK(file.rfind("savedata_", 0) == 0 && file.find('/') == std::string::npos);
  DataOutputStream slot = Connector::openDataOutputStream(location);
  slot.write(buf);
  bool written = slot.close();
  FUZZ_CHECK(written == !file.empty());
  try {
    DataInputStream rd = Connector::openDataInputStream(location);
    FUZZ_CHECK(!file.empty());
    ByteArray got = rd._getPtr();
    FUZZ_CHECK(got.length() == (buf.length() > 0 ? buf.length() : 0) || (buf.length() == 0 && got.length() <= 1));
    readAll(rd, in, got.length());
    rd.close();
  } catch (const IOException&) {
    FUZZ_CHECK(file.empty());
  }
  fuzz::clearScratchDir();
  return 0;
}
