/** @file Store.cpp  The schema and the statements of the accounts, the save files and the ranking. */
#include "Store.h"

#include <string>

namespace ensen_server {

namespace {

// Turns a result cell into an integer. An empty cell counts as 0; text that isn't a number, or
// doesn't fit 64 bits, makes std::stoll throw.
int64_t num(const std::string& s) { return s.empty() ? 0 : std::stoll(s); }

}  // namespace

// Creates whatever tables are missing, so it has to run before any other statement; on a database
// that already has them it changes nothing. The types of the blob column and of the self-numbering
// key come from the connection, because they depend on the database behind it.
Store::Store(Pool& pool) : m_pool(pool) {
  auto c = m_pool.get();
  std::string blob = c->blobType(), serial = c->serialKey();
  c->query(
      "CREATE TABLE IF NOT EXISTS accounts (id TEXT PRIMARY KEY, nick TEXT NOT NULL, hash TEXT NOT NULL, "
      "created BIGINT NOT NULL)");
  c->query("CREATE TABLE IF NOT EXISTS files (id TEXT PRIMARY KEY, gen BIGINT NOT NULL, size BIGINT NOT NULL)");
  c->query("CREATE TABLE IF NOT EXISTS pending (id TEXT PRIMARY KEY, gen BIGINT NOT NULL, size BIGINT NOT NULL)");
  c->query(("CREATE TABLE IF NOT EXISTS chunks (id TEXT NOT NULL, gen BIGINT NOT NULL, off BIGINT NOT NULL, data " +
            blob + " NOT NULL, PRIMARY KEY (id, gen, off))")
               .c_str());
  c->query(("CREATE TABLE IF NOT EXISTS ranking (entry " + serial +
            ", stage INTEGER NOT NULL, score TEXT NOT NULL, id TEXT NOT NULL, arrived BIGINT NOT NULL)")
               .c_str());
  // Column order matches both the ORDER BY in ranking() and the comparison in the COUNT queries:
  // stage first, then score, then entry.
  c->query("CREATE INDEX IF NOT EXISTS ranking_stage ON ranking (stage, score, entry)");
}

bool Store::createAccount(const std::string& id, const std::string& nick, const std::string& hash, int64_t now) {
  auto c = m_pool.get();
  // With DO NOTHING a taken ID returns no row, so one statement both tests and inserts, leaving no
  // gap in which two callers could claim the same ID.
  auto r = c->query("INSERT INTO accounts (id, nick, hash, created) VALUES ($1, $2, $3, $4) ON CONFLICT (id) DO "
                    "NOTHING RETURNING id",
                    {Param::text(id), Param::text(nick), Param::text(hash), Param::num(now)});
  return !r.empty();
}

std::optional<Account> Store::account(const std::string& id) {
  auto c = m_pool.get();
  auto r = c->query("SELECT id, nick, hash FROM accounts WHERE id = $1", {Param::text(id)});
  if (r.empty()) return std::nullopt;
  return Account{r[0][0], r[0][1], r[0][2]};
}

// Picks a generation above both the pending and the stored one, so new pieces can't collide with
// rows of either. With pending 3 and stored 2, the chunks of 3 are deleted and the new pending
// copy is generation 4 with size 0. With neither present it starts at 1.
void Store::create(const std::string& id) {
  auto c = m_pool.get();
  inTransaction(*c, [&] {
    std::string lock = c->forUpdate();
    auto p = c->query(("SELECT gen FROM pending WHERE id = $1" + lock).c_str(), {Param::text(id)});
    auto f = c->query("SELECT gen FROM files WHERE id = $1", {Param::text(id)});
    int64_t gen = 0;
    if (!p.empty()) {
      gen = num(p[0][0]);
      // The pending row is about to point at a newer generation, after which nothing would refer
      // to these chunks any more.
      c->query("DELETE FROM chunks WHERE id = $1 AND gen = $2", {Param::text(id), Param::num(gen)});
    }
    if (!f.empty()) gen = std::max(gen, num(f[0][0]));
    c->query("INSERT INTO pending (id, gen, size) VALUES ($1, $2, 0) ON CONFLICT (id) DO UPDATE SET gen = "
             "excluded.gen, size = 0",
             {Param::text(id), Param::num(gen + 1)});
  });
}

// The pending size doubles as the offset of the next piece: at size 100, a piece of 50 bytes is
// stored at off 100 and the size becomes 150. Pieces therefore lie end to end without gaps, which
// pieceAt() relies on. Reading the row with the lock suffix comes first, since both the offset and
// the quota test depend on that size.
Store::Add Store::add(const std::string& id, std::string_view data, int64_t quota) {
  auto c = m_pool.get();
  return inTransaction(*c, [&] {
    std::string lock = c->forUpdate();
    auto p = c->query(("SELECT gen, size FROM pending WHERE id = $1" + lock).c_str(), {Param::text(id)});
    if (p.empty()) return Add::OUT_OF_ORDER;
    int64_t gen = num(p[0][0]), size = num(p[0][1]);
    // Reaching the quota exactly is allowed; only going beyond it drops the upload, after which
    // further calls get OUT_OF_ORDER until create() runs again.
    if (size + static_cast<int64_t>(data.size()) > quota) {
      c->query("DELETE FROM chunks WHERE id = $1 AND gen = $2", {Param::text(id), Param::num(gen)});
      c->query("DELETE FROM pending WHERE id = $1", {Param::text(id)});
      return Add::OVER_QUOTA;
    }
    // A zero-length row would occupy the key (id, gen, off) that the next real piece needs, as the
    // size wouldn't have moved.
    if (data.empty()) return Add::OK;
    c->query("INSERT INTO chunks (id, gen, off, data) VALUES ($1, $2, $3, $4)",
             {Param::text(id), Param::num(gen), Param::num(size), Param::blob(data)});
    c->query("UPDATE pending SET size = $1 WHERE id = $2",
             {Param::num(size + static_cast<int64_t>(data.size())), Param::text(id)});
    return Add::OK;
  });
}

// No file data is copied: the pieces already carry the pending generation, and pointing the
// `files` row at it makes them the stored copy. The old generation's chunks are deleted in the
// same transaction, so a reader still holding that generation gets false from pieceAt().
bool Store::commit(const std::string& id) {
  auto c = m_pool.get();
  return inTransaction(*c, [&] {
    std::string lock = c->forUpdate();
    auto p = c->query(("SELECT gen, size FROM pending WHERE id = $1" + lock).c_str(), {Param::text(id)});
    if (p.empty()) return false;
    auto f = c->query(("SELECT gen FROM files WHERE id = $1" + lock).c_str(), {Param::text(id)});
    if (!f.empty()) c->query("DELETE FROM chunks WHERE id = $1 AND gen = $2", {Param::text(id), Param::num(num(f[0][0]))});
    c->query("INSERT INTO files (id, gen, size) VALUES ($1, $2, $3) ON CONFLICT (id) DO UPDATE SET gen = "
             "excluded.gen, size = excluded.size",
             {Param::text(id), Param::num(num(p[0][0])), Param::num(num(p[0][1]))});
    c->query("DELETE FROM pending WHERE id = $1", {Param::text(id)});
    return true;
  });
}

// The generation returned here is what pieceAt() needs; size and gen keep their former values when
// there is no stored copy.
bool Store::stored(const std::string& id, int64_t& size, int64_t& gen) {
  auto c = m_pool.get();
  auto f = c->query("SELECT size, gen FROM files WHERE id = $1", {Param::text(id)});
  if (f.empty()) return false;
  size = num(f[0][0]);
  gen = num(f[0][1]);
  return true;
}

bool Store::pieceAt(const std::string& id, int64_t gen, int64_t at, int64_t& off, std::string& data) {
  auto c = m_pool.get();
  // The last piece starting at or before `at` is the only one that can hold it.
  auto r = c->query("SELECT off, data FROM chunks WHERE id = $1 AND gen = $2 AND off <= $3 ORDER BY off DESC LIMIT 1",
                    {Param::text(id), Param::num(gen), Param::num(at)});
  if (r.empty()) return false;
  off = num(r[0][0]);
  // Rejects a position behind the final piece. With pieces at 0 (100 bytes) and 100 (50 bytes), at
  // 120 finds the second, while at 150 finds it too but fails, since 100 + 50 <= 150. In that case
  // off has already been overwritten.
  if (off + static_cast<int64_t>(r[0][1].size()) <= at) return false;
  data = std::move(r[0][1]);
  return true;
}

int64_t Store::addRank(int stage, const std::string& score, const std::string& id, int64_t now, int& rank) {
  auto c = m_pool.get();
  return inTransaction(*c, [&] {
    auto r = c->query("INSERT INTO ranking (stage, score, id, arrived) VALUES ($1, $2, $3, $4) RETURNING entry",
                      {Param::num(stage), Param::text(score), Param::text(id), Param::num(now)});
    int64_t entry = num(r[0][0]);
    // Rank is one more than the number of entries ahead in the same stage; equal scores go by the
    // lower entry number. Scores are compared as text, not as numbers. If entries 1 and 3 share
    // the best score, entry 3 counts one ahead and gets rank 2.
    auto k = c->query("SELECT COUNT(*) FROM ranking WHERE stage = $1 AND (score < $2 OR (score = $2 AND entry < $3))",
                      {Param::num(stage), Param::text(score), Param::num(entry)});
    rank = static_cast<int>(num(k[0][0])) + 1;
    return entry;
  });
}

// The rank is counted afresh on each call, so it can grow after addRank() reported it, once better
// scores arrive.
bool Store::rankOf(int64_t entry, int& stage, int& rank) {
  auto c = m_pool.get();
  auto r = c->query("SELECT stage, score FROM ranking WHERE entry = $1", {Param::num(entry)});
  if (r.empty()) return false;
  stage = static_cast<int>(num(r[0][0]));
  auto k = c->query("SELECT COUNT(*) FROM ranking WHERE stage = $1 AND (score < $2 OR (score = $2 AND entry < $3))",
                    {Param::num(stage), Param::text(r[0][1]), Param::num(entry)});
  rank = static_cast<int>(num(k[0][0])) + 1;
  return true;
}

std::vector<RankRow> Store::ranking(int stage, int limit) {
  auto c = m_pool.get();
  auto r = c->query(
      "SELECT r.entry, a.nick, r.score FROM ranking r JOIN accounts a ON a.id = r.id WHERE r.stage = $1 "
      "ORDER BY r.score, r.entry LIMIT $2",
      {Param::num(stage), Param::num(limit)});
  std::vector<RankRow> rows;
  // Rank is simply the row's position, which agrees with rankOf() as long as each entry's ID has
  // an account, because the join leaves out entries without one.
  for (size_t i = 0; i < r.size(); i++) rows.push_back({num(r[i][0]), static_cast<int>(i) + 1, r[i][1], r[i][2]});
  return rows;
}

std::vector<int> Store::stages() {
  auto c = m_pool.get();
  std::vector<int> s;
  for (auto& row : c->query("SELECT DISTINCT stage FROM ranking ORDER BY stage"))
    s.push_back(static_cast<int>(num(row[0])));
  return s;
}

}  // namespace ensen_server
