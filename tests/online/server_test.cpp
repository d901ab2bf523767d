// ensen-server: the file store, the limits, the ranking and the pages on SQLite and on PostgreSQL (a throwaway
// cluster), and the HTTP front end on a loopback port.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Front.h"
#include "server_scenarios.h"

namespace fs = std::filesystem;
using namespace server_test;

namespace {

/// A temporary folder, removed at the end.
struct TempDir {
  TempDir() {
    char t[] = "/tmp/ensen_server_XXXXXX";
    // mkdtemp fills in the X's in place, so the template is a writable array and not a pointer to
    // a literal.
    path = mkdtemp(t);
  }
  ~TempDir() {
    // The error_code overload reports a failed removal through ec, so the destructor does not
    // throw.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

// Joins the raw bytes of the regular files at any depth under dir, so a search also covers files
// the database keeps beside its main one.
std::string slurpFolder(const std::string& dir) {
  std::string all;
  for (auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream f(e.path(), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    all += s.str();
  }
  return all;
}

class SqliteServer : public ::testing::Test {
 protected:
  // Declared before rig because members are destroyed in reverse order: the pool goes first, then
  // the folder its database lives in.
  TempDir dir;
  Rig rig{std::make_unique<Pool>(dir.path, false)};
};

// googletest builds a new fixture for each TEST_F, so a scenario starts with its own folder and
// database and may register player1 again.
TEST_F(SqliteServer, RepliesToEachRequest) { repliesToEachRequest(rig); }
TEST_F(SqliteServer, UploadCommitsAtomically) { uploadCommitsAtomically(rig); }
TEST_F(SqliteServer, LimitsAndCache) { limitsAndCache(rig); }
TEST_F(SqliteServer, Registration) { registration(rig); }
TEST_F(SqliteServer, Ranking) { ranking(rig); }

TEST(SqliteServerQuota, OverQuotaDropsThePendingCopy) {
  TempDir dir;
  // Ten bytes of quota, which the fixture's rig cannot give: the scenario's first upload of 10
  // bytes just fits, while its second reaches 8 + 3 = 11 and is refused.
  Rig rig(std::make_unique<Pool>(dir.path, false), 10);
  quotaDropsThePendingCopy(rig);
}

/// The database folder keeps hashes only; it is in WAL mode.
TEST_F(SqliteServer, NoPlainPasswordOnDisk) {
  ASSERT_TRUE(rig.add("player1", "PlainSecret9"));
  EXPECT_EQ(rig.q(Rig::hed("AUTH", "", "player1", "PlainSecret9")), "0\tnick\t0");
  std::string all = slurpFolder(dir.path);
  EXPECT_EQ(all.find("PlainSecret9"), std::string::npos);
  // Finding the hash shows that the scan really reached the account's row; without it the check
  // above would also pass on an empty read.
  EXPECT_NE(all.find("$argon2id$"), std::string::npos);
  auto c = rig.pool->get();
  EXPECT_EQ(c->query("PRAGMA journal_mode")[0][0], "wal");
}

/// The HTTP front end on 127.0.0.1:0: replies, a body over 256 KiB, security headers and a log line per request
/// without the password or the body.
TEST(ServerFront, ServesOnLoopback) {
  TempDir dir;
  Rig rig(std::make_unique<Pool>(dir.path, false));
  ASSERT_TRUE(rig.add("player1", "secret1"));
  std::ostringstream log;
  Front front(*rig.core, 4, &log);
  std::string error;
  // Port 0 lets the system pick a free port, and bind returns the one chosen for the clients
  // below.
  int port = front.bind("127.0.0.1", 0, "", "", error);
  ASSERT_GT(port, 0) << error;
  front.start();
  const char* form = "application/x-www-form-urlencoded";
  // A connection per request, as the game makes them.
  auto post = [&](const std::string& body) { return httplib::Client("127.0.0.1", port).Post("/personal/qvfile.php", body, form); };
  auto get = [&](const char* path) { return httplib::Client("127.0.0.1", port).Get(path); };
  auto r = post(Rig::hed("WRITE", "CREATE") + "&data=");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, "0");
  // The refused body must not disturb the pending copy from CREATE: the next ADD still answers
  // "0", and the READ further down finds only y's.
  r = post(Rig::hed("WRITE", "ADD") + "&data=" + std::string(300 * 1024, 'x'));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 413);
  r = post(Rig::hed("WRITE", "ADD") + "&data=" + std::string(200 * 1024, 'y'));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, "0");
  EXPECT_EQ(post(Rig::hed("WRITE", "COMMIT"))->body, "0");
  r = post(Rig::hed("READ", "P1000"));
  ASSERT_TRUE(r);
  // 200 KiB is 204800 bytes, so reading from 1000 leaves 203800, and the "0\t" before them makes
  // the 203802B expected in the log. EXPECT_TRUE keeps a failure from printing both long strings.
  EXPECT_TRUE(r->body == "0\t" + std::string(200 * 1024 - 1000, 'y')) << r->body.size();
  r = get("/personal/rank5_entry.php?ap=vsh3&st=1");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_NE(r->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
  EXPECT_EQ(r->get_header_value("Content-Type"), "text/html; charset=UTF-8");
  EXPECT_EQ(get("/personal/")->status, 200);
  EXPECT_EQ(get("/personal/entry.php")->status, 200);
  EXPECT_EQ(get("/secret.txt")->status, 404);
  // Stopped before the log is read, as serving requests writes to the same stream.
  front.stop();
  std::string text = log.str();
  EXPECT_NE(text.find("127.0.0.1 /personal/qvfile.php cmd=WRITE prm=CREATE 200 1B"), std::string::npos) << text;
  EXPECT_NE(text.find("cmd=READ prm=P1000 200 203802B"), std::string::npos) << text;
  EXPECT_NE(text.find(" 413 "), std::string::npos) << text;
  EXPECT_EQ(text.find("secret1"), std::string::npos);
  EXPECT_EQ(text.find("yyyy"), std::string::npos);
}

/// The loopback test of the listening address.
TEST(ServerFront, LoopbackAddresses) {
  for (const char* a : {"127.0.0.1", "127.1.2.3", "::1", "localhost"}) EXPECT_TRUE(isLoopback(a)) << a;
  for (const char* a : {"0.0.0.0", "10.0.0.1", "::", "192.168.1.2", "example.org"}) EXPECT_FALSE(isLoopback(a)) << a;
}

/// A throwaway PostgreSQL cluster on 127.0.0.1 (initdb as user postgres when run as root).
class PgCluster {
 public:
  PgCluster() {
    for (auto& e : fs::directory_iterator("/usr/lib/postgresql"))
      if (fs::exists(e.path() / "bin/initdb")) bin = (e.path() / "bin").string();
    // Leaves ok false and dir empty; the test checks bin first so that it can tell a missing
    // installation from a failed start.
    if (bin.empty()) return;
    char t[] = "/tmp/ensen_pg_XXXXXX";
    dir = mkdtemp(t);
    // A free port: bound once by us, then handed to the server.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed sin_port asks the kernel for any free port, which getsockname then reads back.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    close(s);
    std::string as = getuid() == 0 ? "runuser -u postgres -- " : "";
    // mkdtemp makes the folder accessible to its owner only, so postgres has to own it before
    // initdb can write there.
    if (getuid() == 0) run("chown postgres " + dir);
    // The server starts only if initdb succeeded, and -w waits until it is ready, so a true ok
    // means the test can connect. Syncing is off because the data is thrown away.
    ok = run(as + bin + "/initdb -D " + dir + "/data -A trust -U postgres --no-sync > " + dir + "/initdb.log 2>&1") &&
         run(as + bin + "/pg_ctl -D " + dir + "/data -l " + dir + "/log -w -o \"-p " + std::to_string(port) +
             " -c listen_addresses=127.0.0.1 -k " + dir + " -c fsync=off\" start > /dev/null 2>&1");
    started = ok;
  }
  ~PgCluster() {
    // An immediate stop skips the clean shutdown, which does not matter for discarded data; -w
    // waits for the server to end before its folder is removed.
    if (started) run((getuid() == 0 ? "runuser -u postgres -- " : "") + bin + "/pg_ctl -D " + dir + "/data -m immediate -w stop > /dev/null 2>&1");
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
  std::string url() const { return "postgresql://postgres@127.0.0.1:" + std::to_string(port) + "/postgres"; }
  static bool run(const std::string& cmd) { return std::system(cmd.c_str()) == 0; }
  std::string bin, dir;
  int port = 0;
  bool ok = false, started = false;
};

/// Every scenario again on PostgreSQL, each on empty tables.
TEST(PostgresServer, SameBehaviourAsSqlite) {
  PgCluster pg;
  ASSERT_FALSE(pg.bin.empty()) << "PostgreSQL is not installed (deps/debian-packages.txt has it)";
  ASSERT_TRUE(pg.ok) << "the throwaway cluster did not start; see " << pg.dir;
  auto fresh = [&](int64_t quota) {
    auto pool = std::make_unique<Pool>(pg.url(), true);
    // The cluster is shared by all the runs, and a player1 left from the run before would make the
    // next registration fail. The drop comes before the Rig builds its Store on this pool.
    pool->get()->query("DROP TABLE IF EXISTS accounts, files, pending, chunks, ranking");
    return std::make_unique<Rig>(std::move(pool), quota);
  };
  for (const auto& [name, run] : kScenarios) {
    SCOPED_TRACE(name);
    // The temporary Rig lives until the end of this statement, so its pool is gone before the next
    // fresh drops the tables.
    run(*fresh(64LL << 20));
  }
  // Run apart from the list because it needs a quota of 10 bytes.
  quotaDropsThePendingCopy(*fresh(10));
}

}  // namespace
