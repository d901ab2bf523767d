/** @file Db.cpp  The SQLite and PostgreSQL connections of the SQL layer, and the connection pool. */
#include "Db.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>

namespace ensen_server {

// Must not throw, as inTransaction calls it while handling an exception that it then passes on to
// its caller.
void Conn::rollback() noexcept {
  try {
    query("ROLLBACK");
  } catch (const DbError&) {
    // Nothing was open, or the connection is gone: either way nothing is kept.
  }
}

namespace {

/// SQLite in WAL mode; writers wait for each other up to 30 s.
class SqliteConn : public Conn {
 public:
  explicit SqliteConn(const std::string& file) {
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      // SQLite usually hands back a handle even when opening fails; it carries the message and
      // must still be closed. The destructor does not run when a constructor throws, so that
      // happens here.
      std::string e = m_db ? sqlite3_errmsg(m_db) : "out of memory";
      sqlite3_close(m_db);
      m_db = nullptr;
      throw DbError(file + ": " + e);
    }
    // Set before the first statement, so that switching to WAL can already wait for a lock held by
    // another connection.
    sqlite3_busy_timeout(m_db, 30000);
    query("PRAGMA journal_mode=WAL");
    // In WAL mode this syncs at checkpoints rather than at each commit: a power cut may lose the
    // latest commits but does not corrupt the database.
    query("PRAGMA synchronous=NORMAL");
  }
  ~SqliteConn() override { sqlite3_close(m_db); }

  std::vector<Row> query(const char* sql, std::initializer_list<Param> params = {}) override {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK) throw DbError(sqlite3_errmsg(m_db));
    // SQLite treats $1 as a name and numbers names by first appearance, so binding by position is
    // right only if the statement first mentions them in the order of params. A repeated $1 keeps
    // its one position.
    int k = 1;
    for (const Param& p : params) {
      int rc = p.kind == Param::Kind::Int    ? sqlite3_bind_int64(st, k, p.i)
               : p.kind == Param::Kind::Text ? sqlite3_bind_text(st, k, p.s.data(), static_cast<int>(p.s.size()),
                                                                 SQLITE_TRANSIENT)
                                             : sqlite3_bind_blob(st, k, p.s.empty() ? "" : p.s.data(),
                                                                 static_cast<int>(p.s.size()), SQLITE_TRANSIENT);
      if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        throw DbError(sqlite3_errmsg(m_db));
      }
      k++;
    }
    std::vector<Row> rows;
    for (;;) {
      int rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        // The message is copied before sqlite3_finalize, which may change the connection's error
        // state.
        std::string e = sqlite3_errmsg(m_db);
        sqlite3_finalize(st);
        throw DbError(e);
      }
      Row r;
      int n = sqlite3_column_count(st);
      for (int c = 0; c < n; c++) {
        // The blob call comes first because it may convert the value, an integer to its decimal
        // text for instance, and the length must be that of the converted form. NULL and an empty
        // blob both give a null pointer and become an empty string.
        const void* b = sqlite3_column_blob(st, c);
        int len = sqlite3_column_bytes(st, c);
        r.emplace_back(b ? static_cast<const char*>(b) : "", b ? static_cast<size_t>(len) : 0);
      }
      rows.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    return rows;
  }
  // Taking the write lock at the start lets the busy timeout do the waiting. A transaction that
  // began as a reader could fail at its first write instead. It also makes a row-lock suffix
  // needless.
  void begin() override { query("BEGIN IMMEDIATE"); }
  const char* forUpdate() const override { return ""; }
  const char* blobType() const override { return "BLOB"; }
  const char* serialKey() const override { return "INTEGER PRIMARY KEY AUTOINCREMENT"; }

 private:
  sqlite3* m_db = nullptr;
};

constexpr Oid kInt8 = 20, kInt4 = 23, kInt2 = 21, kText = 25, kBytea = 17;

/// Big-endian integer of n bytes.
int64_t beInt(const char* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; i++) v = (v << 8) | static_cast<unsigned char>(p[i]);
  // Extends the sign of shorter integers: the two bytes FF FE give 0xFFFE, bit 15 is set, and
  // filling the upper bits makes it -2. Eight bytes are left out, as they need no filling and a
  // shift by 64 is undefined.
  if (n < 8 && (v >> (8 * n - 1)) & 1) v |= ~uint64_t{0} << (8 * n);
  return static_cast<int64_t>(v);
}

/// PostgreSQL through libpq; parameters and results travel in binary form.
class PgConn : public Conn {
 public:
  explicit PgConn(const std::string& url) {
    m_pg = PQconnectdb(url.c_str());
    if (!m_pg || PQstatus(m_pg) != CONNECTION_OK) {
      std::string e = m_pg ? PQerrorMessage(m_pg) : "out of memory";
      PQfinish(m_pg);
      m_pg = nullptr;
      throw DbError("PostgreSQL: " + e);
    }
    PQclear(PQexec(m_pg, "SET client_min_messages = warning"));
  }
  ~PgConn() override { PQfinish(m_pg); }

  std::vector<Row> query(const char* sql, std::initializer_list<Param> params = {}) override {
    std::vector<Oid> types;
    std::vector<std::string> ints;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    // values keeps pointers into these strings, and short strings store their bytes inside the
    // object. A reallocation would move them, so the room is reserved first.
    ints.reserve(params.size());
    for (const Param& p : params) {
      if (p.kind == Param::Kind::Int) {
        char b[8];
        uint64_t v = static_cast<uint64_t>(p.i);
        // Binary int8 has the high byte first, so the array is filled from its end: 258 becomes
        // six zero bytes, then 01 02.
        for (int i = 7; i >= 0; i--, v >>= 8) b[i] = static_cast<char>(v & 0xFF);
        ints.emplace_back(b, 8);
        types.push_back(kInt8);
        values.push_back(ints.back().data());
        lengths.push_back(8);
      } else {
        types.push_back(p.kind == Param::Kind::Text ? kText : kBytea);
        values.push_back(p.s.data() ? p.s.data() : "");
        lengths.push_back(static_cast<int>(p.s.size()));
      }
      formats.push_back(1);
    }
    PGresult* res = PQexecParams(m_pg, sql, static_cast<int>(values.size()), types.data(), values.data(),
                                 lengths.data(), formats.data(), 1);
    ExecStatusType s = PQresultStatus(res);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
      std::string e = PQresultErrorMessage(res);
      PQclear(res);
      // Reconnects so that this pooled connection can serve later statements. The failed one is
      // not repeated, and an open transaction is lost with the old session.
      if (PQstatus(m_pg) != CONNECTION_OK) PQreset(m_pg);
      throw DbError("PostgreSQL: " + e);
    }
    std::vector<Row> rows;
    int nr = PQntuples(res), nc = PQnfields(res);
    for (int r = 0; r < nr; r++) {
      Row row;
      for (int c = 0; c < nc; c++) {
        const char* v = PQgetvalue(res, r, c);
        int len = PQgetlength(res, r, c);
        Oid t = PQftype(res, c);
        if (PQgetisnull(res, r, c))
          row.emplace_back();
        else if (t == kInt8 || t == kInt4 || t == kInt2)
          row.push_back(std::to_string(beInt(v, len)));
        else
          row.emplace_back(v, static_cast<size_t>(len));
      }
      rows.push_back(std::move(row));
    }
    PQclear(res);
    return rows;
  }
  void begin() override { query("BEGIN"); }
  const char* forUpdate() const override { return " FOR UPDATE"; }
  const char* blobType() const override { return "BYTEA"; }
  const char* serialKey() const override { return "BIGSERIAL PRIMARY KEY"; }

 private:
  PGconn* m_pg = nullptr;
};

}  // namespace

Pool::~Pool() = default;

Pool::Lease::~Lease() {
  // A lease that was moved from holds no connection and must put none back.
  if (!m_conn) return;
  std::lock_guard<std::mutex> g(m_pool->m_mutex);
  m_pool->m_free.push_back(std::move(m_conn));
}

Pool::Lease Pool::get() {
  {
    std::lock_guard<std::mutex> g(m_mutex);
    if (!m_free.empty()) {
      std::unique_ptr<Conn> c = std::move(m_free.back());
      m_free.pop_back();
      return Lease(*this, std::move(c));
    }
  }
  // Opened outside the lock, so a slow connect does not hold up other threads. The pool sets no
  // limit: it grows to the largest number of leases held at once and keeps those connections until
  // it is destroyed.
  return Lease(*this, open());
}

std::unique_ptr<Conn> Pool::open() {
  if (m_bPg) return std::make_unique<PgConn>(m_sWhere);
  return std::make_unique<SqliteConn>((std::filesystem::path(m_sWhere) / "ensen.sqlite").string());
}

}  // namespace ensen_server
