// The file-store and ranking behaviour of ensen-server, written once and run on each database back end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Core.h"
#include "Db.h"
#include "Store.h"

namespace server_test {

using namespace ensen_server;

/// A Core over a fresh database, with a clock the test moves.
struct Rig {
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;
  Rig(std::unique_ptr<Pool> p, int64_t quota = 64LL << 20) : pool(std::move(p)) {
    store = std::make_unique<Store>(*pool);
    Options o;
    o.quotaBytes = quota;
    o.threads = 2;
    core = std::make_unique<Core>(*store, o, [this] { return now; });
  }
  /// Registers id with nick and password through the form; true when the page says so.
  bool add(const std::string& id, const std::string& pass, const std::string& nick = "nick",
           const std::string& addr = "10.0.0.1") {
    Reply r = core->entryPost("id=" + id + "&nick=" + nick + "&pass=" + pass + "&pass2=" + pass, addr);
    return r.body.find("登録しました") != std::string::npos;
  }
  /// The whole reply of a file-store request (a streamed one drained).
  std::string q(const std::string& body, const std::string& addr = "10.0.0.1") {
    Reply r = core->qvfile(body, addr);
    if (r.streamSize < 0) return r.body;
    std::string out;
    bool ok = r.stream([&](std::string_view v) {
      out += v;
      return true;
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(static_cast<int64_t>(out.size()), r.streamSize);
    return out;
  }
  static std::string hed(const std::string& cmd, const std::string& prm, const std::string& id = "player1",
                         const std::string& pass = "secret1") {
    return "id=" + id + "&pass=" + pass + "&apl=" + std::string(cmd == "AUTH" ? "pwm4n4" : "vsh3") + "&cmd=" + cmd +
           "&prm=" + prm;
  }
  std::string write(const std::string& prm, const std::string& data, const std::string& pass = "secret1") {
    return q(hed("WRITE", prm, "player1", pass) + "&data=" + data);
  }
  std::string read(int64_t at) { return q(hed("READ", "P" + std::to_string(at))); }

  int64_t now = 1000000;
  std::unique_ptr<Pool> pool;
  std::unique_ptr<Store> store;
  std::unique_ptr<Core> core;
};

/// Malformed requests answer "2", a wrong password "1", a login the nickname and the stored size.
inline void repliesToEachRequest(Rig& r) {
  ASSERT_TRUE(r.add("player1", "secret1", "%E9%A7%85%E9%95%B7"));
  const struct {
    std::string body, reply;
  } cases[] = {
      {"", "2"},
      {"id=player1", "2"},
      {"id=player1&pass=secret1&apl=pwm4n4&cmd=AUTH&prm=%zz", "2"},
      {"id=player1&pass=secret1&apl=vsh3&cmd=AUTH&prm=", "2"},
      {"id=player1&pass=secret1&apl=vsh3&cmd=DELETE&prm=", "2"},
      {"id=player1&pass=secret1&apl=vsh3&cmd=READ&prm=Px", "2"},
      {"id=player1&pass=secret1&apl=vsh3&cmd=READ&prm=P-1", "2"},
      {"id=player1&pass=secret1&apl=vsh3&cmd=WRITE&prm=ADD", "2"},
      {"id=player1&pass=secret1&apl=vsh3&cmd=WRITE&prm=CREATE&data=x", "2"},
      {"id=player1&pass=wrong11&apl=pwm4n4&cmd=AUTH&prm=", "1"},
      {"id=nobody&pass=secret1&apl=pwm4n4&cmd=AUTH&prm=", "1"},
      {"id=player1&pass=secret1&apl=pwm4n4&cmd=AUTH&prm=", "0\t駅長\t0"},
      {"id=player1&pass=secret1&apl=pwm4n4&cmd=AUTH", "0\t駅長\t0"},
      {"id=player1&pass=secret1&apl=vsh3&cmd=READ&prm=P0", "4"},
      {"id=player1&pass=secret1&apl=vsh3&cmd=WRITE&prm=COMMIT", "2"},
  };
  for (const auto& c : cases) EXPECT_EQ(r.q(c.body), c.reply) << c.body;
}

/// CREATE starts a pending copy beside the stored one, ADDs append raw bytes, COMMIT replaces the stored copy;
/// READ gives the stored copy from any offset and "4" at or past its end.
inline void uploadCommitsAtomically(Rig& r) {
  ASSERT_TRUE(r.add("player1", "secret1"));
  EXPECT_EQ(r.write("ADD", "early"), "2");  // no CREATE yet
  EXPECT_EQ(r.write("CREATE", ""), "0");
  EXPECT_EQ(r.write("ADD", std::string("ab\0&data=c", 10)), "0");
  EXPECT_EQ(r.write("ADD", ""), "0");
  EXPECT_EQ(r.write("ADD", "def"), "0");
  EXPECT_EQ(r.read(0), "4");  // nothing stored until the COMMIT
  EXPECT_EQ(r.write("COMMIT", ""), "0");
  const std::string first = std::string("ab\0&data=cdef", 13);
  EXPECT_EQ(r.read(0), "0\t" + first);
  EXPECT_EQ(r.read(11), "0\tef");
  EXPECT_EQ(r.read(13), "4");
  EXPECT_EQ(r.read(99), "4");
  EXPECT_EQ(r.q(Rig::hed("AUTH", "")), "0\tnick\t13");
  // A second upload that never commits leaves the stored copy; a CREATE drops only the pending copy.
  EXPECT_EQ(r.write("CREATE", ""), "0");
  EXPECT_EQ(r.write("ADD", "XYZ"), "0");
  EXPECT_EQ(r.write("CREATE", ""), "0");
  EXPECT_EQ(r.read(0), "0\t" + first);
  EXPECT_EQ(r.write("ADD", "new"), "0");
  EXPECT_EQ(r.write("COMMIT", ""), "0");
  EXPECT_EQ(r.read(0), "0\tnew");
  EXPECT_EQ(r.write("COMMIT", ""), "2");  // nothing pending any more
}

/// An upload over the quota answers "3" and drops its pending copy; the stored copy stays.
inline void quotaDropsThePendingCopy(Rig& r) {
  ASSERT_TRUE(r.add("player1", "secret1"));
  EXPECT_EQ(r.write("CREATE", ""), "0");
  EXPECT_EQ(r.write("ADD", "0123456789"), "0");
  EXPECT_EQ(r.write("COMMIT", ""), "0");
  EXPECT_EQ(r.write("CREATE", ""), "0");
  EXPECT_EQ(r.write("ADD", "abcdefgh"), "0");
  EXPECT_EQ(r.write("ADD", "ijk"), "3");
  EXPECT_EQ(r.write("ADD", "x"), "2");
  EXPECT_EQ(r.write("COMMIT", ""), "2");
  EXPECT_EQ(r.read(0), "0\t0123456789");
}

/// Five failures for an ID, or twenty from an address, within ten minutes refuse even the right password
/// without checking it; the window passes. A verified pair is kept for ten minutes: one hash per upload.
inline void limitsAndCache(Rig& r) {
  ASSERT_TRUE(r.add("player1", "secret1"));
  ASSERT_TRUE(r.add("player2", "secret2"));
  const std::string ok1 = Rig::hed("AUTH", ""), ok2 = Rig::hed("AUTH", "", "player2", "secret2");
  for (int i = 0; i < 5; i++) EXPECT_EQ(r.q(Rig::hed("AUTH", "", "player1", "wrong" + std::to_string(i) + "x")), "1");
  int64_t hashes = r.core->auth().hashesComputed();
  EXPECT_EQ(r.q(ok1), "1");
  EXPECT_EQ(r.core->auth().hashesComputed(), hashes);  // refused unchecked
  EXPECT_EQ(r.q(ok2, "10.0.0.1"), "0\tnick\t0");  // the other ID from the same address still logs in
  r.now += Auth::kWindowMs;
  EXPECT_EQ(r.q(ok1), "0\tnick\t0");
  // The cache: the pair verified above costs no further hash for ten minutes, the wrong password still fails.
  hashes = r.core->auth().hashesComputed();
  EXPECT_EQ(r.write("CREATE", ""), "0");
  for (int i = 0; i < 3; i++) EXPECT_EQ(r.write("ADD", "x"), "0");
  EXPECT_EQ(r.write("COMMIT", ""), "0");
  EXPECT_EQ(r.core->auth().hashesComputed(), hashes);
  EXPECT_EQ(r.q(Rig::hed("AUTH", "", "player1", "wrong99")), "1");
  r.now += Auth::kWindowMs;
  EXPECT_EQ(r.q(ok1), "0\tnick\t3");
  EXPECT_EQ(r.core->auth().hashesComputed(), hashes + 2);
  // Twenty failures from one address, spread over IDs, close that address for every ID.
  r.now += Auth::kWindowMs;
  for (int i = 0; i < 20; i++) EXPECT_EQ(r.q(Rig::hed("AUTH", "", "ghost" + std::to_string(i), "secret1"), "10.9.9.9"), "1");
  EXPECT_EQ(r.q(ok2, "10.9.9.9"), "1");
  EXPECT_EQ(r.q(ok2, "10.0.0.2"), "0\tnick\t0");
}

/// Ten registrations an hour from one address; bad fields name the reason and create nothing.
inline void registration(Rig& r) {
  const struct {
    std::string body, reason;
  } bad[] = {
      {"id=ab&nick=n&pass=secret1&pass2=secret1", "IDは"},
      {"id=abc%20d&nick=n&pass=secret1&pass2=secret1", "IDは"},
      {"id=abcdefghijklmnop&nick=n&pass=secret1&pass2=secret1", "IDは"},
      {"id=abcd&nick=&pass=secret1&pass2=secret1", "ニックネーム"},
      {"id=abcd&nick=123456789012345678901&pass=secret1&pass2=secret1", "ニックネーム"},
      {"id=abcd&nick=a%01b&pass=secret1&pass2=secret1", "ニックネーム"},
      {"id=abcd&nick=n&pass=short&pass2=short", "パスワードは"},
      {"id=abcd&nick=n&pass=secret1&pass2=secret2", "一致しません"},
  };
  for (const auto& c : bad) {
    Reply rep = r.core->entryPost(c.body, "10.0.0.7");
    EXPECT_NE(rep.body.find(c.reason), std::string::npos) << c.body;
    EXPECT_EQ(rep.body.find("登録しました"), std::string::npos) << c.body;
  }
  EXPECT_FALSE(r.store->account("abcd"));
  // Twenty characters of Japanese are a valid nickname; the ID is taken once.
  EXPECT_TRUE(r.add("abcd", "secret1", "%E9%A7%85%E9%95%B7%E9%A7%85%E9%95%B7%E9%A7%85%E9%95%B7%E9%A7%85%E9%95%B7"
                                        "%E9%A7%85%E9%95%B7%E9%A7%85%E9%95%B7%E9%A7%85%E9%95%B7%E9%A7%85%E9%95%B7"
                                        "%E9%A7%85%E9%95%B7%E9%A7%85%E9%95%B7"));
  EXPECT_FALSE(r.add("abcd", "secret1"));
  for (int i = 0; i < 10; i++) EXPECT_TRUE(r.add("user" + std::to_string(i), "secret1", "n", "10.0.0.8")) << i;
  Reply more = r.core->entryPost("id=user10&nick=n&pass=secret1&pass2=secret1", "10.0.0.8");
  EXPECT_NE(more.body.find("登録が多すぎます"), std::string::npos);
  EXPECT_FALSE(r.store->account("user10"));
  r.now += Auth::kRegistrationWindowMs;
  EXPECT_TRUE(r.add("user10", "secret1", "n", "10.0.0.8"));
  // Only argon2id hashes are kept.
  EXPECT_EQ(r.store->account("abcd")->hash.rfind("$argon2id$", 0), 0u);
}

/// The ranking: checked fields, ranks by date then arrival, the result page with the entry highlighted and
/// the nickname escaped.
inline void ranking(Rig& r) {
  ASSERT_TRUE(r.add("player1", "secret1", "%3Cb%3E%26"));
  ASSERT_TRUE(r.add("player2", "secret2", "two"));
  auto send = [&](const std::string& st, const std::string& sc, const std::string& id = "player1",
                  const std::string& pa = "secret1") {
    return r.core->rankSend("ap=vsh3&st=" + st + "&sc=" + sc + "&id=" + id + "&pa=" + pa, "10.0.0.1").body;
  };
  const struct {
    std::string st, sc, reply;
  } bad[] = {
      {"0", "000304010905", "2"},   {"128", "000304010905", "2"}, {"2", "00030401090", "2"},
      {"2", "000313010905", "2"},   {"2", "000302300905", "2"},   {"2", "000202290905", "2"},
      {"2", "000304012405", "2"},   {"2", "000304010960", "2"},   {"2", "000004010905", "2"},
      {"x", "000304010905", "2"},
  };
  for (const auto& c : bad) EXPECT_EQ(send(c.st, c.sc), c.reply) << c.st << " " << c.sc;
  EXPECT_EQ(send("2", "000304010905", "player1", "wrong11"), "1");
  EXPECT_EQ(send("2", "000304010905"), "1\t1");
  EXPECT_EQ(send("2", "000302290905", "player2", "secret2"), "1\t2");  // 1972 is a leap year; earlier date first
  EXPECT_EQ(send("2", "000304010905", "player2", "secret2"), "3\t3");  // a tie goes after the earlier arrival
  EXPECT_EQ(send("3", "000404010905"), "1\t4");
  Reply page = r.core->rankEntry({{"ap", "vsh3"}, {"ra", "3"}, {"dt", "3"}});
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("3位</h1>"), std::string::npos);
  EXPECT_NE(page.body.find("<tr class=\"me\"><td>3位</td><td>two</td><td>3年4月1日 09:05</td>"), std::string::npos);
  EXPECT_NE(page.body.find("<td>1位</td><td>two</td><td>3年2月29日 09:05</td>"), std::string::npos);
  EXPECT_NE(page.body.find("&lt;b&gt;&amp;"), std::string::npos);
  EXPECT_EQ(page.body.find("<b>"), std::string::npos);
  EXPECT_EQ(page.body.find("<script"), std::string::npos);
  Reply table = r.core->rankEntry({{"ap", "vsh3"}, {"st", "3"}});
  EXPECT_NE(table.body.find("<td>1位</td>"), std::string::npos);
  EXPECT_EQ(r.core->rankEntry({{"ap", "vsh3"}, {"dt", "99"}}).status, 404);
  EXPECT_EQ(r.core->rankEntry({{"ap", "x"}, {"st", "3"}}).status, 404);
  Reply top = r.core->index();
  EXPECT_NE(top.body.find("entry.php"), std::string::npos);
  EXPECT_NE(top.body.find("rank5_entry.php?ap=vsh3&amp;st=2"), std::string::npos);
  EXPECT_NE(top.body.find("rank5_entry.php?ap=vsh3&amp;st=3"), std::string::npos);
}

/// Every scenario, by name, for the back ends' test lists.
inline const std::pair<const char*, void (*)(Rig&)> kScenarios[] = {
    {"repliesToEachRequest", repliesToEachRequest}, {"uploadCommitsAtomically", uploadCommitsAtomically},
    {"limitsAndCache", limitsAndCache},             {"registration", registration},
    {"ranking", ranking},
};

}  // namespace server_test
