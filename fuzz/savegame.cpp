/** @file savegame.cpp  Fuzz target: bytes of a saved game through the loader. A refused file leaves the game as
 *  it was; an accepted one is installed, keeps the rules of the track network, saves again to the same
 *  content (apart from the pause bits, the saved-game flag and what loading drops of the trip tables) and
 *  that save loads back to the same bytes. Then it runs: four game hours in two steps (a hang shows as the
 *  fuzzer's time-out), after which the game's own save is accepted by its loader and loads again. */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../tests/railway/track_invariants.h"
#include "persist/SaveImage.h"
#include "shell/MainCanvas.h"
#include "support/fuzz_support.h"

namespace {

ByteArray arrayOf(const std::vector<int8_t>& v) { return ByteArray(v.data(), static_cast<int>(v.size())); }

std::vector<int8_t> saveOf(MainCanvas& mc) {
  DataOutputStream out;
  mc.saveGameTo(out);
  ByteArray a = out.toByteArray();
  return std::vector<int8_t>(a.begin(), a.end());
}

/// Sections whose content the game keeps slot by slot: all but the trip tables (groups, plans, legs, routes),
/// whose free slots keep nothing and whose objects go when what they stand on goes (tripsKept).
bool kept(int k) { return k < 97 || k > 107; }

template <typename T>
bool sameArray(const JArray<T>& a, const JArray<T>& b) {
  return a.length() == b.length() && (a.length() == 0 || std::memcmp(a.data(), b.data(), sizeof(T) * a.length()) == 0);
}

/// The trip tables of the accepted image a and its re-save b. Loading frees a group whose plan is free and a
/// group riding a train that does not exist; a table above the limit of the map height is cut, and then a leg
/// listing a free route, a plan listing a free leg and a group on a free plan go as well. So: b's tables are
/// no longer than a's; every group, plan, leg and route in use in b is in use in a with the same fields (plans
/// and legs with the same decoded lists); and one in use in a within b's table is in use in b unless one of
/// those rules took it.
bool tripsKept(const SaveImage& a, const SaveImage& b) {
  const auto &A = a.m_aSec, &B = b.m_aSec;
  const int nr = B[107].length() / 5, nt = B[104].length(), nd = B[102].length() / 4, ng = B[97].length();
  if (nr > A[107].length() / 5 || nt > A[104].length() || nd > A[102].length() / 4 || ng > A[97].length())
    return false;
  const bool cut = nr < A[107].length() / 5 || nt < A[104].length() || nd < A[102].length() / 4 || ng < A[97].length();
  auto same = [](const auto& x, const auto& y, int from, int n) {
    for (int i = from; i < from + n; i++)
      if (x[i] != y[i]) return false;
    return true;
  };
  auto routeB = [&](int r) { return r >= 0 && r < nr && B[107].sw[5 * r + 4] == 0; };
  auto legB = [&](int t) { return t >= 0 && t < nt && B[104].sb[t] >= 0; };
  auto planB = [&](int d) { return d >= 0 && d < nd && b.m_aDestT[8 * d] >= 0; };
  for (int r = 0; r < nr; r++) {
    if ((A[107].sw[5 * r + 4] == 0) != routeB(r)) return false;
    if (routeB(r) && !same(A[107].sw, B[107].sw, 5 * r, 5)) return false;
  }
  for (int t = 0; t < nt; t++) {
    const bool inA = A[104].sb[t] >= 0;
    if (legB(t)) {
      if (!inA || A[104].sb[t] != B[104].sb[t] || !same(A[105].sw, B[105].sw, 4 * t, 4) ||
          !same(a.m_aTransR, b.m_aTransR, 8 * t, 8))
        return false;
    } else if (inA) {
      bool freeRoute = false;
      for (int i = 0; i < 8 && a.m_aTransR[8 * t + i] >= 0; i++) freeRoute |= !routeB(a.m_aTransR[8 * t + i]);
      if (!cut || A[104].sb[t] == 6 || !freeRoute) return false;
    }
  }
  for (int d = 0; d < nd; d++) {
    const bool inA = a.m_aDestT[8 * d] >= 0;
    if (planB(d)) {
      if (!inA || !same(A[102].sw, B[102].sw, 4 * d, 4) || !same(a.m_aDestT, b.m_aDestT, 8 * d, 8)) return false;
    } else if (inA) {
      bool freeLeg = false;
      for (int i = 0; i < 8 && a.m_aDestT[8 * d + i] >= 0; i++) freeLeg |= !legB(a.m_aDestT[8 * d + i]);
      if (!cut || !freeLeg) return false;
    }
  }
  for (int g = 0; g < ng; g++) {
    const int plan = A[97].sw[g];
    if (B[97].sw[g] >= 0) {
      if (plan != B[97].sw[g] || A[98].sb[g] != B[98].sb[g] || A[99].sb[g] != B[99].sb[g] ||
          A[100].sdw[g] != B[100].sdw[g] || A[101].sw[g] != B[101].sw[g])
        return false;
    } else if (plan >= 0 && planB(plan)) {
      // On a train leg a negative time other than waiting means riding train −1 − time.
      const int leg = A[98].sb[g];
      const int tn = leg >= 0 && leg < 8 ? b.m_aDestT[8 * plan + leg] : -1;
      const int64_t ft = A[100].sdw[g], train = -1 - ft;
      const bool riding = legB(tn) && B[104].sb[tn] == 6 && ft < 0 && ft != INT32_MIN;
      const bool trainB = train >= 0 && train < B[23].length() && B[23].sw[static_cast<int>(train)] >= 0;
      if (!riding || trainB) return false;
    }
  }
  return true;
}

/// Whether the re-saved image b holds what the accepted image a held.
bool sameContent(const SaveImage& a, const SaveImage& b) {
  if (!sameArray(a.m_aTyp, b.m_aTyp) || !sameArray(a.m_aSLv, b.m_aSLv) || !sameArray(a.m_aBlockSb, b.m_aBlockSb) ||
      !sameArray(a.m_aBlockSw, b.m_aBlockSw) || !sameArray(a.m_aBlockLV, b.m_aBlockLV) || !tripsKept(a, b))
    return false;
  for (int k = 0; k < SaveImage::SECTIONS; k++) {
    if (!kept(k) || SaveImage::kSections[k].per == 0) continue;
    const MTP &x = a.m_aSec[k], &y = b.m_aSec[k];
    if (x.length() != y.length()) return false;
    for (int i = 0; i < x.length(); i++) {
      int64_t u = x.at(i), v = y.at(i);
      if (k == 0 && i == 0) continue;  // saving sets the saved-game flag
      if (k == 0 && i == 2) u &= 1;    // only the player's pause bit survives a load
      if (k == 0 && i == 20) u = std::max<int64_t>(u, 0);  // loading raises the stage cleared to stage 0
      // Free slots of the object tables keep nothing but their marker.
      if (k >= 76 && k <= 78 && a.m_aSec[75].sw[i] < 0) continue;
      if (k >= 80 && k <= 82 && !(a.m_aSec[80].sb[i] >= 25 && a.m_aSec[80].sb[i] <= 48)) continue;
      if (k == 75 && u < 0 && v < 0) continue;
      if (u != v) return false;
    }
  }
  return true;
}

/// The rules of the track network, but for a detector inside a block, which the loader takes as the boundary
/// of a ring without walking it.
std::string trackErrors() {
  std::string all = track_check::check(), out;
  size_t from = 0;
  while (from < all.size()) {
    size_t nl = all.find('\n', from);
    std::string line = all.substr(from, nl == std::string::npos ? std::string::npos : nl - from + 1);
    if (line.find("detector inside a block") == std::string::npos) out += line;
    from = nl == std::string::npos ? all.size() : nl + 1;
  }
  return out;
}

/// Frames of each of the two steps an accepted game runs: two game hours, the longest chunk of a step.
constexpr int kFramesPerStep = 180000;

std::vector<int8_t> g_current;  // the running game saved, kept until a load replaces it
int g_runs = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enterScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) return -1;
  fuzz::playingGame();
  MainCanvas& mc = *g_mcp;
  if (g_current.empty()) g_current = saveOf(mc);
  std::vector<int8_t> file(reinterpret_cast<const int8_t*>(data), reinterpret_cast<const int8_t*>(data) + size);
  SaveImage img;
  const bool valid = img.parse(arrayOf(file));
  const int r = mc.loadGameFrom(arrayOf(file), 0);
  FUZZ_CHECK((r == MainCanvas::LOAD_OK) == valid);
  if (r != MainCanvas::LOAD_OK) {
    // Refused: the game saves to the same bytes as before (checked on every 4th refusal, saving is slow).
    if (g_runs++ % 4 == 0) FUZZ_CHECK(saveOf(mc) == g_current);
    return 0;
  }
  const std::string err = trackErrors();
  if (!err.empty()) std::fprintf(stderr, "%s", err.c_str());
  FUZZ_CHECK(err.empty());
  g_current = saveOf(mc);
  SaveImage again;
  FUZZ_CHECK(again.parse(arrayOf(g_current)));
  FUZZ_CHECK(sameContent(img, again));
  // What the game saved it loads back unchanged: loading that save and saving again gives the same bytes.
  FUZZ_CHECK(mc.loadGameFrom(arrayOf(g_current), 0) == MainCanvas::LOAD_OK);
  FUZZ_CHECK(saveOf(mc) == g_current);
  // An accepted game runs, and what it saves after running is accepted again.
  mc.m_sba[2] = 0;
  for (int step = 0; step < 2; step++) mc.nextFrame(kFramesPerStep, true);
  const std::string after = trackErrors();
  if (!after.empty()) std::fprintf(stderr, "after running: %s", after.c_str());
  FUZZ_CHECK(after.empty());
  g_current = saveOf(mc);
  SaveImage ran;
  const bool accepted = ran.parse(arrayOf(g_current));
  if (!accepted) std::fprintf(stderr, "the save after running is refused: %s\n", ran.error().c_str());
  FUZZ_CHECK(accepted);
  FUZZ_CHECK(mc.loadGameFrom(arrayOf(g_current), 0) == MainCanvas::LOAD_OK);
  return 0;
}
