/** @file copydata_play.cpp  Fuzz target: copy-data payloads delivered into a headless game in play, each
 * followed by ticks and a paint. */
#include <cstring>
#include <optional>
#include <string>

#include "economy/Calendar.h"
#include "platform/ViewerSocket.h"
#include "platform/headless/Driver.h"
#include "shell/MainCanvas.h"
#include "shell/WndProc.h"
#include "support/fuzz_support.h"

namespace {

/// What an input may change, put back after it so that every input meets the same game.
struct Snapshot {
  JArray<int8_t> sba;
  JArray<int16_t> swa;
  JArray<int32_t> sdwa;
  JArray<int64_t> la;
  int64_t mcz = 0;
  J_String copyData;

  template <typename T>
  static JArray<T> copy(const JArray<T>& a) {
    return JArray<T>(a.data(), a.length());
  }
  template <typename T>
  static void restore(JArray<T>& live, const JArray<T>& saved) {  // in place: Sub shares the arrays
    std::memcpy(live.data(), saved.data(), sizeof(T) * saved.length());
  }
  void take(const MainCanvas& mc) {
    sba = copy(mc.m_sba), swa = copy(mc.m_swa), sdwa = copy(mc.m_sdwa), la = copy(mc.m_la);
    mcz = mc.m_lMCZ;
    copyData = mc.m_sCopyData;
  }
  void put(MainCanvas& mc) const {
    restore(mc.m_sba, sba), restore(mc.m_swa, swa), restore(mc.m_sdwa, sdwa), restore(mc.m_la, la);
    mc.m_lMCZ = mcz;
    mc.m_sCopyData = copyData;
    mc.m_iCapitalState = 0;
    mc.m_iMsgWait = 0;
    mc.m_iAccountWait = 0;
    mc.m_bAccount = 0;
    mc.m_bCStatus = 0;
    mc.m_bAnyKey = 0;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Driver& d = fuzz::playingGame();
  static Snapshot start = [] {
    Snapshot s;
    s.take(*g_mcp);
    return s;
  }();
  MainCanvas& mc = *g_mcp;
  // The first byte picks the followed record (bits 0–1) and the viewer's follow mode (bit 2: view
  // mode 4, whose visible area is worked out from the camera); the rest is the datagram.
  mc.m_i3DView = size > 0 ? data[0] % 4 : 0;
  if (size > 0 && (data[0] & 4)) mc.m_sba[5] = 4;
  std::string datagram = size > 0 ? fuzz::text(data + 1, size - 1) : "";
  std::optional<std::string> payload = ViewerSocket::payloadOf(datagram.data(), datagram.size());
  if (payload) WndProc::copyData(payload->c_str());
  FUZZ_CHECK(mc.m_la[0] % 40 == 0);
  FUZZ_CHECK(Calendar::isGameClock(mc.m_la[0]));
  d.advance(120);
  d.paintNow();
  FUZZ_CHECK(mc.m_iState == 17);
  FUZZ_CHECK(mc.m_swa[3] >= 0 && mc.m_swa[3] < 360);
  start.put(mc);
  return 0;
}
