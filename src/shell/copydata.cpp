/** @file copydata.cpp  The viewer's copy-data payload: clock records and vehicle records. */
#include "shell/CopyData.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "economy/Calendar.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "world/Map.h"

namespace {

/// Decimal 64-bit number at p with the usual conversion (leading blanks and a sign allowed); false when
/// it does not fit 64 bits.
bool readLong(const char* p, int64_t& v) {
  errno = 0;
  long long r = std::strtoll(p, nullptr, 10);
  v = r;
  return errno != ERANGE;
}

/// Whether a number fits a signed 32-bit value.
bool fits32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

/// Whether the numbers read from a p record (model, x, y, z, angle; got of them) are in range.
bool vehicleInRange(const int64_t* v, int got) {
  for (int i = 0; i < got; i++) {
    bool position = i >= 1 && i <= 3;
    if (position ? (v[i] < -CopyDataPayload::MAX_POSITION || v[i] > CopyDataPayload::MAX_POSITION) : !fits32(v[i]))
      return false;
  }
  return true;
}

}  // namespace

/// Walks the records; a value out of range drops its record, the rest is read as usual.
CopyDataPayload parseCopyData(const char* s, int follow) {
  CopyDataPayload out;
  if (s == nullptr) return out;
  const char* p = s;
  while (*p != 0) {
    char type = *p++;
    if (type == 't') {
      if (*p != 0) p++;
      int64_t t = 0;
      if (readLong(p, t) && Calendar::isGameClock(t))
        out.clock = t - t % 40;
      else
        out.dropped++;
    } else if (type == 'p') {
      if (*p != 0) p++;
      const char* body = p;
      const char* comma = std::strchr(body, ',');
      const char* end = comma ? comma + 1 : body + std::strlen(body);
      const char* stop = comma ? comma : end;
      // model, x, y, z, angle: each number after the previous ';'
      int64_t v[5] = {};
      int got = 0;
      bool readable = true;
      const char* q = body;
      while (got < 5 && q < stop) {
        readable = readLong(q, v[got++]) && readable;
        const char* semi = static_cast<const char*>(std::memchr(q, ';', static_cast<size_t>(stop - q)));
        if (!semi) break;
        q = semi + 1;
      }
      if (readable && vehicleInRange(v, got)) {
        out.records.append(body, end);
        if (out.count == follow && got == 5) {
          out.follow = true;
          out.model = v[0], out.x = v[1], out.y = v[2], out.z = v[3], out.angle = v[4];
        }
        out.count++;
      } else {
        out.dropped++;
      }
      p = stop;
    }
    while (*p != 0 && *p != ',' && static_cast<signed char>(*p) > 32) p++;
    if (*p == ',') p++;
  }
  return out;
}

/// Records separated by ','; 't' sets the clock, 'p' appends a vehicle and may move the camera.
void MainCanvas::copyData(const char* s) {
  if (m_iState < 17 || s == nullptr) return;
  CopyDataPayload d = parseCopyData(s, m_i3DView);
  if (onlyDropped(d)) return;  // ignored as a whole: not even the kept records are emptied
  m_sCopyData = J_String(d.records.c_str());
  if (d.clock) m_la[0] = *d.clock;
  if (d.follow) {
    int64_t ms = copyDataMeshSize();
    m_lMCZ = (d.z + 25) * 10 * ms;
    m_la[15] = d.y * 10 * ms;
    m_la[16] = d.x * 10 * ms;
    if (m_sba[5] == 4) m_swa[3] = static_cast<int16_t>(((d.angle + 180) % 360 + 360) % 360);
  }
  m_bRepaint = true;
}

/// The map's mesh size.
int MainCanvas::copyDataMeshSize() const { return Map::m_ms; }

/// The viewer's state: the kept vehicle records, the followed record, the camera height, viewer mode and the
/// presence map at the cell cursor.
static const bool g_dumpViewer = StateDump::add("viewer", [](const MainCanvas& mc, StateValue& s) {
  StateValue v = StateValue::object();
  v.set("records", StateValue::str(mc.m_sCopyData.toUtf8()));
  v.set("follow", StateValue::num(mc.m_i3DView));
  v.set("z", StateValue::num(mc.m_lMCZ));
  v.set("active", StateValue::num(mc.m_b3DView));
  const int rows = Map::m_my, cols = Map::m_mx, y = mc.m_swa[4], x = mc.m_swa[5];
  const bool in = y >= 0 && x >= 0 && y < rows && x < cols && mc.m_swa3DView.length() >= rows * cols;
  v.set("grid", StateValue::num(in ? mc.m_swa3DView[y * cols + x] : 0));
  s.set("viewer", v);
});
