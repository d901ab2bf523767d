/** @file online_reply.cpp  Fuzz target: hostile replies to the online client (login, ranking, READ records). */
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "online/QVFile.h"
#include "persist/SaveImage.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int64_t limit = in.ConsumeIntegralInRange<int64_t>(0, 1 << 20);
  const size_t piece = in.ConsumeIntegralInRange<size_t>(1, 64);
  const std::string reply = in.ConsumeRemainingBytesAsString();
  std::string nick, rank, entry;
  if (QVFile::authNick(reply, nick)) {
    FUZZ_CHECK(reply[0] == '0');
    FUZZ_CHECK(nick.find('\t') == std::string::npos);
  }
  if (QVFile::rankReply(reply, rank, entry)) FUZZ_CHECK(rank.find('\t') == std::string::npos);
  // A record reader fed in pieces: it never keeps more than its limit and stops at the record's end.
  RecordReader rr(limit);
  for (size_t at = 0; at < reply.size(); at += piece) {
    size_t n = std::min(piece, reply.size() - at);
    if (!rr.feed(reinterpret_cast<const int8_t*>(reply.data()) + at, n)) break;
  }
  FUZZ_CHECK(static_cast<int64_t>(rr.bytes().size()) <= limit + 5 || !rr.complete());
  if (rr.complete()) {
    FUZZ_CHECK(rr.error().empty());
    FUZZ_CHECK(rr.bytes().size() >= 6);
    // The record reads back as a section of a saved game.
    ByteArray a(rr.bytes().data(), static_cast<int>(rr.bytes().size()));
    DataInputStream d{InputStream(a)};
    MTP rec("x", JArray<int8_t>());
    FUZZ_CHECK(SaveImage::SPRead(d, rec) == static_cast<int>(rr.bytes().size()));
  }
  return 0;
}
