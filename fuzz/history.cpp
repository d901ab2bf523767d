/** @file history.cpp  Fuzz target: the history file beside a save, read alone and by a game that loaded its save. */
#include <fstream>
#include <string>
#include <vector>

#include "persist/HistoryFile.h"
#include "shell/MainCanvas.h"
#include "support/fuzz_support.h"

namespace {

constexpr int64_t CLOCK = 81475200000LL;  // 1 August of game year 3, the clock of the game below

/// The history's months follow each other and stay within the bound.
bool wellFormed(const History& h) {
  if (h.size() > History::MAX_ENTRIES) return false;
  for (int i = 0; i < h.size(); i++) {
    if (h.m_span[i] < 1 || h.m_span[i] > 12) return false;
    if (i + 1 < h.size() && h.m_ym[i] + h.m_span[i] > h.m_ym[i + 1]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = fuzz::enterScratchDir();
  static MainCanvas* mc = new MainCanvas();
  const auto* bytes = reinterpret_cast<const int8_t*>(data);
  // Alone: an accepted file writes back to the same bytes, and the history goes on from it.
  HistoryFile::Content c;
  std::string error;
  const bool ok = HistoryFile::decode(bytes, size, c, error);
  if (ok) {
    FUZZ_CHECK(HistoryFile::encode(c) == std::vector<int8_t>(bytes, bytes + size));
    FUZZ_CHECK(wellFormed(c.history));
    History h = c.history;
    h.add(h.empty() ? 12 : h.m_ym.back() + h.m_span.back(), History::Values{});
    FUZZ_CHECK(wellFormed(h));
  } else {
    FUZZ_CHECK(!error.empty());
  }
  // Beside a save of the game's clock (the input's clock made that one): the game takes the history exactly
  // when the file alone is accepted, and an empty one otherwise.
  std::string file(reinterpret_cast<const char*>(data), size);
  for (int i = 0; i < 8 && 8 + i < static_cast<int>(file.size()); i++)
    file[8 + i] = static_cast<char>(static_cast<uint64_t>(CLOCK) >> (56 - 8 * i));
  std::ofstream("game.hist", std::ios::binary | std::ios::trunc).write(file.data(), static_cast<std::streamsize>(file.size()));
  mc->m_la[0] = CLOCK;
  mc->m_la[11] = 5;
  HistoryFile::Content patched;
  const bool accepted = HistoryFile::decode(reinterpret_cast<const int8_t*>(file.data()), file.size(), patched, error);
  mc->loadHistoryFor("game.bin");
  if (accepted) {
    FUZZ_CHECK(mc->m_history == patched.history);
    FUZZ_CHECK(mc->m_lFareBase == patched.fareBase);
  } else {
    FUZZ_CHECK(mc->m_history.empty());
    FUZZ_CHECK(mc->m_lFareBase == 5);
  }
  return 0;
}
