/** @file copydata.cpp  Fuzz target: one copy-data payload read alone, then applied to a bare game object. */
#include "shell/CopyData.h"

#include <memory>
#include <string>

#include "economy/Calendar.h"
#include "shell/MainCanvas.h"
#include "support/fuzz_support.h"
#include "world/Map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The payload ends at its first NUL, as a datagram of the viewer socket does.
  std::string s = fuzz::text(data, size);
  s = s.substr(0, s.find('\0'));
  for (int follow : {0, 1, 3}) {
    CopyDataPayload d = parseCopyData(s.c_str(), follow);
    if (d.clock) FUZZ_CHECK(Calendar::isGameClock(*d.clock) && *d.clock % 40 == 0);
    FUZZ_CHECK(d.records.size() <= s.size());
    FUZZ_CHECK(!d.follow || d.count > follow);
    if (d.follow) {
      FUZZ_CHECK(d.x >= -CopyDataPayload::MAX_POSITION && d.x <= CopyDataPayload::MAX_POSITION);
      FUZZ_CHECK(d.y >= -CopyDataPayload::MAX_POSITION && d.y <= CopyDataPayload::MAX_POSITION);
      FUZZ_CHECK(d.z >= -CopyDataPayload::MAX_POSITION && d.z <= CopyDataPayload::MAX_POSITION);
    }
  }
  // The game object's own parse, with the largest mesh (the largest camera products) in follow mode.
  static std::unique_ptr<MainCanvas> mc = [] {
    auto m = std::make_unique<MainCanvas>();
    m->m_iState = 17;
    m->m_sba[5] = 4;
    Map::m_ms = 400;
    return m;
  }();
  mc->m_i3DView = size > 0 ? data[0] % 3 : 0;
  mc->copyData(s.c_str());
  FUZZ_CHECK(mc->m_swa[3] >= 0 && mc->m_swa[3] < 360);
  // The camera stays within 2^30 R units of the origin.
  for (int64_t c : {mc->m_la[15], mc->m_la[16]}) FUZZ_CHECK(c / 1000 >= -(1 << 30) && c / 1000 <= (1 << 30));
  FUZZ_CHECK(mc->m_lMCZ / 1000 >= -(1 << 30) && mc->m_lMCZ / 1000 <= (1 << 30) + 100);
  return 0;
}
