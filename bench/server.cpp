// The online store on loopback: a 1 MB upload and its download through the game's client, the bytes a
// download receives, throughput of 8 and of 200 clients at once, and a login with and without the cache.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "Instance.h"
#include "online/QVFile.h"
#include "persist/SaveImage.h"

namespace {

/// About 1 MB in 112 records, as a saved game has them: a few large arrays and many small ones.
std::vector<MTP> save1MB(int seed) {
  std::vector<MTP> recs;
  uint32_t x = 2654435761u * static_cast<uint32_t>(seed + 1);
  auto next = [&x] { return x = x * 1664525u + 1013904223u; };
  JArray<int16_t> w(300000);
  JArray<int32_t> d(90000);
  JArray<int8_t> b(80000);
  for (int i = 0; i < w.length(); i++) w[i] = static_cast<int16_t>(next() >> 16);
  for (int i = 0; i < d.length(); i++) d[i] = static_cast<int32_t>(next());
  for (int i = 0; i < b.length(); i++) b[i] = static_cast<int8_t>(next() >> 24);
  recs.emplace_back("w.bin", w);
  recs.emplace_back("d.bin", d);
  recs.emplace_back("b.bin", b);
  for (int k = 3; k < SaveImage::SECTIONS; k++) {
    JArray<int32_t> s(200);
    for (int i = 0; i < s.length(); i++) s[i] = static_cast<int32_t>(next());
    recs.emplace_back("small.bin", s);
  }
  return recs;
}

int64_t fileSize(const std::vector<MTP>& recs) {
  DataOutputStream out;
  for (const MTP& r : recs) SaveImage::SPWrite(out, r, -1);
  return out.size();
}

/// One server for the whole program, with accounts load0 … load199 (password "secret1").
struct Rig {
  Rig() {
    char t[] = "/tmp/ensen_bench_XXXXXX";
    dir = mkdtemp(t);
    ensen_server::Options opt;
    opt.threads = 16;
    srv = std::make_unique<ensen_server::Instance>(dir, opt);
    std::string hash = srv->core.auth().hash("secret1");
    for (int i = 0; i < 200; i++) srv->store.createAccount("load" + std::to_string(i), "n", hash, 0);
    url = srv->url() + "personal/qvfile.php";
  }
  ~Rig() {
    srv.reset();
    std::filesystem::remove_all(dir);
  }
  static Rig& get() {
    static Rig r;
    return r;
  }
  static J_String id(int i) { return J_String(("load" + std::to_string(i)).c_str()); }
  std::string dir, url;
  std::unique_ptr<ensen_server::Instance> srv;
};

void BM_Upload1MB(benchmark::State& state) {
  Rig& r = Rig::get();
  std::vector<MTP> recs = save1MB(0);
  for (auto _ : state)
    if (!QVFile::upload(r.url, Rig::id(0), J_String("secret1"), recs)) state.SkipWithError("upload failed");
  state.counters["bytes"] = static_cast<double>(fileSize(recs));
}
BENCHMARK(BM_Upload1MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Download1MB(benchmark::State& state) {
  Rig& r = Rig::get();
  std::vector<MTP> recs = save1MB(1);
  QVFile::upload(r.url, Rig::id(1), J_String("secret1"), recs);
  const int64_t size = fileSize(recs);
  std::vector<int8_t> back;
  int64_t received = 0, runs = 0;
  for (auto _ : state) {
    int64_t before = HttpConnection::received();
    if (!QVFile::download(r.url, Rig::id(1), J_String("secret1"), SaveImage::SECTIONS, 64 << 20, back) ||
        static_cast<int64_t>(back.size()) != size)
      state.SkipWithError("download failed");
    received += HttpConnection::received() - before;
    runs++;
  }
  // Reply bytes the client took in, against the file's size (whole-rest replies would be about 56 to 112 times).
  state.counters["received_per_file"] = static_cast<double>(received) / static_cast<double>(runs * size);
}
BENCHMARK(BM_Download1MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

/// N clients at once, each uploading its own 1 MB save and reading it back: MB/s moved in all.
void BM_Clients(benchmark::State& state) {
  Rig& r = Rig::get();
  const int n = static_cast<int>(state.range(0));
  std::vector<std::vector<MTP>> saves;
  for (int i = 0; i < n; i++) saves.push_back(save1MB(100 + i));
  const int64_t size = fileSize(saves[0]);
  std::atomic<int> failed{0};
  for (auto _ : state) {
    std::vector<std::thread> t;
    for (int i = 0; i < n; i++)
      t.emplace_back([&, i] {
        std::vector<int8_t> back;
        if (!QVFile::upload(r.url, Rig::id(i), J_String("secret1"), saves[i]) ||
            !QVFile::download(r.url, Rig::id(i), J_String("secret1"), SaveImage::SECTIONS, 64 << 20, back))
          failed++;
      });
    for (auto& x : t) x.join();
  }
  if (failed) state.SkipWithError("a client failed");
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(2 * size * n) / 1e6 *
                                                      static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Clients)->Arg(8)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

/// A login that computes the argon2id hash (a fresh server each time: nothing cached), and one from the cache.
void BM_Login(benchmark::State& state) {
  Rig& r = Rig::get();
  const bool cached = state.range(0) != 0;
  const std::string body = "id=load7&pass=secret1&apl=pwm4n4&cmd=AUTH&prm=";
  std::unique_ptr<ensen_server::Core> core;
  ensen_server::Options opt;
  for (auto _ : state) {
    if (!cached) {
      state.PauseTiming();
      core = std::make_unique<ensen_server::Core>(r.srv->store, opt);
      state.ResumeTiming();
    } else if (!core) {
      core = std::make_unique<ensen_server::Core>(r.srv->store, opt);
      core->qvfile(body, "127.0.0.1");
    }
    if (core->qvfile(body, "127.0.0.1").body.rfind("0\t", 0) != 0) state.SkipWithError("login failed");
  }
}
BENCHMARK(BM_Login)->Arg(0)->Arg(1)->ArgName("cached")->Unit(benchmark::kMillisecond);

}  // namespace
