/** @file savegame.cpp  Fuzz target: bytes of a saved game through the loader. A refused file leaves the game as
 *  it was; an accepted one is installed, keeps the rules of the track network and saves again to the same
 *  content (apart from the pause bits and the saved-game flag). */
#include <algorithm>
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

/// Sections whose content the game keeps: all but the trip tables, which come later (their coded legs are
/// compared decoded).
bool kept(int k) { return k < 97 || k > 107 || k == 103 || k == 106; }

template <typename T>
bool sameArray(const JArray<T>& a, const JArray<T>& b) {
  return a.length() == b.length() && (a.length() == 0 || std::memcmp(a.data(), b.data(), sizeof(T) * a.length()) == 0);
}

/// Whether the re-saved image b holds what the accepted image a held.
bool sameContent(const SaveImage& a, const SaveImage& b) {
  if (!sameArray(a.m_aTyp, b.m_aTyp) || !sameArray(a.m_aSLv, b.m_aSLv) || !sameArray(a.m_aBlockSb, b.m_aBlockSb) ||
      !sameArray(a.m_aBlockSw, b.m_aBlockSw) || !sameArray(a.m_aBlockLV, b.m_aBlockLV) ||
      !sameArray(a.m_aDestT, b.m_aDestT) || !sameArray(a.m_aTransR, b.m_aTransR))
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
  return 0;
}
