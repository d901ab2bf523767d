// Two hundred clients at once each upload a distinct save of about 1 MB through the game's client and read it
// back identical. Run by ctest as online.load (a time limit of 120 s); the plain unit run skips it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "Instance.h"
#include "online/QVFile.h"
#include "persist/SaveImage.h"

namespace {

/// About 1 MB in four records of every width, filled from seed.
std::vector<MTP> distinctSave(int seed) {
  JArray<int16_t> w(200000);
  JArray<int32_t> d(100000);
  JArray<int8_t> b(150000);
  JArray<int64_t> q(10000);
  uint32_t x = 2654435761u * static_cast<uint32_t>(seed + 1);
  auto next = [&x] { return x = x * 1664525u + 1013904223u; };
  for (int i = 0; i < w.length(); i++) w[i] = static_cast<int16_t>(next() >> 16);
  for (int i = 0; i < d.length(); i++) d[i] = static_cast<int32_t>(next());
  for (int i = 0; i < b.length(); i++) b[i] = static_cast<int8_t>(next() >> 24);
  for (int i = 0; i < q.length(); i++) q[i] = static_cast<int64_t>(next()) << 20;
  return {MTP("w.bin", w), MTP("d.bin", d), MTP("b.bin", b), MTP("q.bin", q)};
}

std::vector<int8_t> fileBytes(const std::vector<MTP>& recs) {
  DataOutputStream out;
  for (const MTP& r : recs) SaveImage::SPWrite(out, r, -1);
  ByteArray a = out.toByteArray();
  return std::vector<int8_t>(a.begin(), a.end());
}

TEST(ServerLoad, DISABLED_TwoHundredClientsAtOnce) {
  char t[] = "/tmp/ensen_load_XXXXXX";
  std::string dir = mkdtemp(t);
  {
    ensen_server::Options opt;
    opt.threads = 16;
    ensen_server::Instance srv(dir, opt);
    ASSERT_GT(srv.port, 0);
    const int kClients = 200;
    std::string hash = srv.core.auth().hash("secret1");
    for (int i = 0; i < kClients; i++) ASSERT_TRUE(srv.store.createAccount("load" + std::to_string(i), "n", hash, 0));
    const std::string url = srv.url() + "personal/qvfile.php";
    std::atomic<int> good{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; i++) {
      clients.emplace_back([&, i] {
        std::vector<MTP> recs = distinctSave(i);
        J_String id(("load" + std::to_string(i)).c_str()), pass("secret1");
        std::vector<int8_t> back;
        if (QVFile::upload(url, id, pass, recs) && QVFile::download(url, id, pass, 4, 64 << 20, back) &&
            back == fileBytes(recs))
          good++;
      });
    }
    for (auto& c : clients) c.join();
    EXPECT_EQ(good.load(), kClients);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
