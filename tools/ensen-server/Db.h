/** @file Db.h  A small SQL layer over SQLite (WAL) and PostgreSQL: one statement text for both, $1… parameters. */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ensen_server {

/// A failed statement or connection.
struct DbError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// One statement parameter: a text, a byte string or an integer.
struct Param {
  enum class Kind { Text, Blob, Int } kind;
  std::string_view s;
  int64_t i = 0;
  static Param text(std::string_view v) { return {Kind::Text, v, 0}; }
  static Param blob(std::string_view v) { return {Kind::Blob, v, 0}; }
  static Param num(int64_t v) { return {Kind::Int, {}, v}; }
};

/// One result row: every column as bytes (integers in decimal).
using Row = std::vector<std::string>;

/// One connection. Statements use $1, $2 … in order of first appearance.
class Conn {
 public:
  virtual ~Conn() = default;
  virtual std::vector<Row> query(const char* sql, std::initializer_list<Param> params = {}) = 0;
  /// Starts a write transaction (SQLite takes the write lock at once).
  virtual void begin() = 0;
  void commit() { query("COMMIT"); }
  void rollback() noexcept;
  /// The row-lock suffix of a SELECT inside a write transaction (" FOR UPDATE" or "").
  virtual const char* forUpdate() const = 0;
  /// The column type of byte strings ("BLOB" or "BYTEA") and of a generated key column.
  virtual const char* blobType() const = 0;
  virtual const char* serialKey() const = 0;
};

/// Connections for the server's threads; each is used by one thread at a time.
class Pool {
 public:
  /// dir holds ensen.sqlite; a conninfo "postgresql://…" uses PostgreSQL instead.
  Pool(std::string dirOrUrl, bool postgres) : m_sWhere(std::move(dirOrUrl)), m_bPg(postgres) {}
  ~Pool();
  /// A connection handed back to the pool when the lease ends.
  class Lease {
   public:
    Lease(Pool& p, std::unique_ptr<Conn> c) : m_pool(&p), m_conn(std::move(c)) {}
    Lease(Lease&&) = default;
    ~Lease();
    Conn* operator->() { return m_conn.get(); }
    Conn& operator*() { return *m_conn; }

   private:
    Pool* m_pool;
    std::unique_ptr<Conn> m_conn;
  };
  Lease get();
  bool isPostgres() const { return m_bPg; }

 private:
  std::unique_ptr<Conn> open();
  std::string m_sWhere;
  bool m_bPg;
  std::mutex m_mutex;
  std::vector<std::unique_ptr<Conn>> m_free;
};

/// Runs f inside a write transaction, rolled back when f throws.
template <typename F>
auto inTransaction(Conn& c, F&& f) {
  c.begin();
  try {
    if constexpr (std::is_void_v<decltype(f())>) {
      f();
      c.commit();
    } else {
      auto r = f();
      c.commit();
      return r;
    }
  } catch (...) {
    c.rollback();
    throw;
  }
}

}  // namespace ensen_server
