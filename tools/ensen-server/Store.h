/** @file Store.h  Accounts, stored and pending save files, and the ranking, over the SQL layer. */
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Db.h"

namespace ensen_server {

struct Account {
  std::string id, nick, hash;
};

/// One row of a stage's ranking.
struct RankRow {
  int64_t entry = 0;
  int rank = 0;
  std::string nick, score;
};

/// The server's data. A save file is kept as pieces (rows of `chunks`) of one generation; the stored copy
/// (`files`) and the pending copy of an upload in progress (`pending`) are different generations, so a
/// COMMIT swaps them in one transaction and a failed upload never touches the stored copy.
class Store {
 public:
  explicit Store(Pool& pool);

  /// False when the ID exists already.
  bool createAccount(const std::string& id, const std::string& nick, const std::string& hash, int64_t now);
  std::optional<Account> account(const std::string& id);

  /// Starts a fresh pending copy (the stored copy stays).
  void create(const std::string& id);
  enum class Add { OK, OUT_OF_ORDER, OVER_QUOTA };
  /// Appends to the pending copy; over quota the pending copy is dropped.
  Add add(const std::string& id, std::string_view data, int64_t quota);
  /// The pending copy replaces the stored one; false when there is none.
  bool commit(const std::string& id);
  /// Size and generation of the stored copy; false when there is none.
  bool stored(const std::string& id, int64_t& size, int64_t& gen);
  /// The piece of generation gen that holds byte `at` (its offset and bytes); false past the end or when the
  /// generation is gone.
  bool pieceAt(const std::string& id, int64_t gen, int64_t at, int64_t& off, std::string& data);

  /// Adds a ranking entry and returns its entry number and its rank within the stage.
  int64_t addRank(int stage, const std::string& score, const std::string& id, int64_t now, int& rank);
  /// Stage and rank of an entry; false when there is none.
  bool rankOf(int64_t entry, int& stage, int& rank);
  /// The first `limit` rows of a stage, earliest score first, ties by arrival.
  std::vector<RankRow> ranking(int stage, int limit);
  /// Stages that have entries, ascending.
  std::vector<int> stages();

  Pool& pool() { return m_pool; }

 private:
  Pool& m_pool;
};

}  // namespace ensen_server
