/** @file server_request.cpp  Fuzz target: hostile requests to ensen-server's scripts and pages, over SQLite. */
#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <string>

#include "Core.h"
#include "Db.h"
#include "Store.h"
#include "support/fuzz_support.h"

namespace {

using namespace ensen_server;

/// One store with the account "fuzzer" / "secret1"; requests that carry that login reach the commands.
struct Rig {
  Rig() : pool(fuzz::enterScratchDir(), false), store(pool) {
    Options o;
    o.threads = 1;
    o.quotaBytes = 1 << 16;
    logged = std::make_unique<Core>(store, o, [this] { return now; });
    raw = std::make_unique<Core>(store, o, [this] { return now; });
    store.createAccount("fuzzer", "n", logged->auth().hash("secret1"), 0);
  }
  int64_t now = 0;
  Pool pool;
  Store store;
  std::unique_ptr<Core> logged, raw;
};

/// The whole reply, a streamed one drained.
std::string drain(Reply r) {
  if (r.streamSize < 0) return r.body;
  std::string out;
  r.stream([&](std::string_view v) {
    out += v;
    return true;
  });
  FUZZ_CHECK(static_cast<int64_t>(out.size()) <= r.streamSize);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Rig rig;
  FuzzedDataProvider in(data, size);
  rig.now += in.ConsumeIntegralInRange<int64_t>(0, 20 * 60 * 1000);
  const int route = in.ConsumeIntegralInRange(0, 5);
  const std::string body = in.ConsumeRemainingBytesAsString();
  std::string reply;
  switch (route) {
    case 0:  // the file store with the valid login first: the fields after it reach the commands
      reply = drain(rig.logged->qvfile("id=fuzzer&pass=secret1&" + body, "10.0.0.1"));
      FUZZ_CHECK(!reply.empty() && std::string("01234").find(reply[0]) != std::string::npos);
      break;
    case 1:
      reply = drain(rig.raw->qvfile(body, "10.0.0.2"));
      break;
    case 2:
      reply = rig.logged->rankSend("id=fuzzer&pa=secret1&" + body, "10.0.0.1").body;
      break;
    case 3:
      reply = rig.raw->entryPost(body, "10.0.0.3").body;
      FUZZ_CHECK(reply.find("<script") == std::string::npos);
      break;
    default: {
      std::map<std::string, std::string> q;
      if (parseForm(body, q)) {
        reply = rig.raw->rankEntry(q).body;
        FUZZ_CHECK(reply.find("<script") == std::string::npos);
      }
      break;
    }
  }
  return 0;
}
