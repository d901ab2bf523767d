/** @file Auth.h  Password hashes (argon2id), the short-lived cache of verified logins, and the rate limits. */
#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <semaphore>
#include <string>

#include "Store.h"

namespace ensen_server {

/// Milliseconds of a monotonic clock (replaceable in tests).
using Clock = std::function<int64_t()>;
int64_t steadyMs();

class Auth {
 public:
  static constexpr int64_t kWindowMs = 10 * 60 * 1000;  ///< failure window and cache lifetime
  static constexpr int kIdFailures = 5, kAddressFailures = 20;
  static constexpr int64_t kRegistrationWindowMs = 60 * 60 * 1000;
  static constexpr int kRegistrations = 10;

  /// threads bounds the hashes computed at once.
  Auth(Store& store, int threads, Clock now);

  /// A new argon2id hash string of pass ("" when the hash could not be made).
  std::string hash(const std::string& pass);
  /// Checks an ID and password sent from addr; on success *acc is the account. A pair verified within the
  /// last ten minutes is taken from memory; an ID or address over its failure limit is refused unchecked.
  bool check(const std::string& id, const std::string& pass, const std::string& addr, Account* acc);
  /// Whether addr may register another account now; noteRegistration counts one.
  bool mayRegister(const std::string& addr);
  void noteRegistration(const std::string& addr);
  /// Hashes computed so far (for tests and benchmarks: a cached login costs none).
  int64_t hashesComputed() const { return m_iHashes; }

  /// Valid forms of the account fields.
  static bool validId(const std::string& id);
  static bool validPassword(const std::string& pass);
  static bool validNick(const std::string& nick);

 private:
  using Mac = std::array<unsigned char, 32>;
  Mac mac(const std::string& id, const std::string& pass) const;
  /// Drops the times older than the window from q and returns how many remain.
  static size_t recent(std::deque<int64_t>& q, int64_t now, int64_t window);
  void noteFailure(const std::string& id, const std::string& addr, int64_t now);
  void sweep(int64_t now);

  Store& m_store;
  Clock m_now;
  std::counting_semaphore<1024> m_hashSlots;
  std::array<unsigned char, 32> m_key{};
  std::mutex m_mutex;
  struct Cached {
    Mac mac;
    int64_t until;
  };
  std::map<std::string, Cached> m_cache;
  std::map<std::string, std::deque<int64_t>> m_idFail, m_addrFail, m_reg;
  int m_iSweep = 0;
  std::atomic<int64_t> m_iHashes{0};
};

}  // namespace ensen_server
