/** @file Auth.cpp  argon2id hashing through libsodium, the keyed BLAKE2b cache and the failure counters. */
#include "Auth.h"

#include <sodium.h>

#include <chrono>
#include <stdexcept>

namespace ensen_server {

// A login goes through check, which refuses malformed input, then names or addresses with too many
// recent failures, then unknown accounts, and runs the slow password hash only when no live cache
// entry matches. Failures, registrations and cached logins sit in maps under one mutex and expire
// by the clock given to the constructor. Hash slots are waited for outside that mutex, so a slow
// hash does not hold up other lookups.
int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The clamp keeps at least one slot, since with none the first hash would wait forever: 0 threads
// gives 1, 5000 gives 1024.
Auth::Auth(Store& store, int threads, Clock now)
    : m_store(store), m_now(std::move(now)), m_hashSlots(std::max(1, std::min(threads, 1024))) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium does not start");
  randombytes_buf(m_key.data(), m_key.size());
}

// Returns an empty string when hashing fails, for instance for lack of memory, so callers must
// test for it.
std::string Auth::hash(const std::string& pass) {
  char out[crypto_pwhash_STRBYTES];
  m_hashSlots.acquire();
  int rc = crypto_pwhash_str(out, pass.data(), pass.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                             crypto_pwhash_MEMLIMIT_INTERACTIVE);
  m_hashSlots.release();
  m_iHashes++;
  return rc == 0 ? std::string(out) : std::string();
}

Auth::Mac Auth::mac(const std::string& id, const std::string& pass) const {
  Mac m{};
  std::string msg = id;
  // The zero byte separates the fields; without it "abc" + "defghi" and "abcd" + "efghi" would
  // give the same MAC.
  msg.push_back('\0');
  msg += pass;
  crypto_generichash(m.data(), m.size(), reinterpret_cast<const unsigned char*>(msg.data()), msg.size(), m_key.data(),
                     m_key.size());
  sodium_memzero(msg.data(), msg.size());
  return m;
}

// Relies on times being appended in order, oldest first. It trims the queue itself, so the caller
// must hold m_mutex; an entry exactly window old is dropped.
size_t Auth::recent(std::deque<int64_t>& q, int64_t now, int64_t window) {
  while (!q.empty() && q.front() <= now - window) q.pop_front();
  return q.size();
}

void Auth::noteFailure(const std::string& id, const std::string& addr, int64_t now) {
  std::lock_guard<std::mutex> g(m_mutex);
  m_idFail[id].push_back(now);
  m_addrFail[addr].push_back(now);
  sweep(now);
}

void Auth::sweep(int64_t now) {
  // The full pass runs on every 1024th call, dropping keys that are never looked up again.
  if (++m_iSweep < 1024) return;
  m_iSweep = 0;
  for (auto* m : {&m_idFail, &m_addrFail, &m_reg}) {
    int64_t w = m == &m_reg ? kRegistrationWindowMs : kWindowMs;
    for (auto it = m->begin(); it != m->end();) it = recent(it->second, now, w) ? std::next(it) : m->erase(it);
  }
  for (auto it = m_cache.begin(); it != m_cache.end();) it = it->second.until > now ? std::next(it) : m_cache.erase(it);
}

bool Auth::check(const std::string& id, const std::string& pass, const std::string& addr, Account* acc) {
  const int64_t now = m_now();
  if (!validId(id) || !validPassword(pass)) {
    noteFailure(id.substr(0, 16), addr, now);  // an ID that cannot exist is counted under its first bytes
    return false;
  }
  const Mac m = mac(id, pass);
  bool cached = false;
  {
    std::lock_guard<std::mutex> g(m_mutex);
    auto fi = m_idFail.find(id);
    auto fa = m_addrFail.find(addr);
    // A blocked attempt is refused even with the right password, but is not counted, so the block
    // ends as old failures age out.
    if ((fi != m_idFail.end() && recent(fi->second, now, kWindowMs) >= kIdFailures) ||
        (fa != m_addrFail.end() && recent(fa->second, now, kWindowMs) >= kAddressFailures))
      return false;
    auto c = m_cache.find(id);
    if (c != m_cache.end()) {
      // A mismatch leaves a live entry in place and falls through to the full verification.
      if (c->second.until > now && sodium_memcmp(c->second.mac.data(), m.data(), m.size()) == 0)
        cached = true;
      else if (c->second.until <= now)
        m_cache.erase(c);
    }
  }
  // Read even on a cache hit, so an account missing from the store is refused.
  std::optional<Account> a = m_store.account(id);
  if (!a) {
    noteFailure(id, addr, now);
    return false;
  }
  if (!cached) {
    m_hashSlots.acquire();
    int rc = crypto_pwhash_str_verify(a->hash.c_str(), pass.data(), pass.size());
    m_hashSlots.release();
    m_iHashes++;
    if (rc != 0) {
      noteFailure(id, addr, now);
      return false;
    }
    std::lock_guard<std::mutex> g(m_mutex);
    m_cache[id] = Cached{m, now + kWindowMs};
    sweep(now);
  }
  if (acc) *acc = std::move(*a);
  return true;
}

bool Auth::mayRegister(const std::string& addr) {
  std::lock_guard<std::mutex> g(m_mutex);
  auto it = m_reg.find(addr);
  return it == m_reg.end() || recent(it->second, m_now(), kRegistrationWindowMs) < kRegistrations;
}

void Auth::noteRegistration(const std::string& addr) {
  std::lock_guard<std::mutex> g(m_mutex);
  int64_t now = m_now();
  m_reg[addr].push_back(now);
  sweep(now);
}

namespace {

bool printable(const std::string& s, size_t lo, size_t hi) {
  if (s.size() < lo || s.size() > hi) return false;
  for (char c : s)
    if (c < 0x21 || c > 0x7E) return false;
  return true;
}

}  // namespace

bool Auth::validId(const std::string& id) { return printable(id, 3, 15); }
bool Auth::validPassword(const std::string& pass) { return printable(pass, 6, 15); }

/// 1–20 characters of valid UTF-8 without control characters.
bool Auth::validNick(const std::string& nick) {
  size_t chars = 0;
  for (size_t i = 0; i < nick.size();) {
    unsigned char c = static_cast<unsigned char>(nick[i]);
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + static_cast<size_t>(n) > nick.size()) return false;
    // The mask keeps the lead byte's payload bits: E2 82 AC has n = 3, mask 0x0F, and builds 0x2,
    // 0x82, 0x20AC.
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n; k++) {
      unsigned char d = static_cast<unsigned char>(nick[i + static_cast<size_t>(k)]);
      if ((d >> 6) != 2) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // The minimum per length rejects overlong forms, such as C0 80, which decodes to 0.
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0))
      return false;
    i += static_cast<size_t>(n);
    chars++;
  }
  return chars >= 1 && chars <= 20;
}

}  // namespace ensen_server
