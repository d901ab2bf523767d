/** @file copydata.cpp  The viewer's copy-data payload: clock records and vehicle records. */
#include <cstdlib>
#include <cstring>

#include "shell/MainCanvas.h"
#include "world/Map.h"

namespace {
/// Decimal 64-bit number at p with the usual conversion (leading blanks and a sign allowed).
int64_t readLong(const char* p) { return std::strtoll(p, nullptr, 10); }
}  // namespace

/// Records separated by ','; 't' sets the clock, 'p' appends a vehicle and may move the camera.
void MainCanvas::copyData(const char* s) {
  if (m_iState < 17 || s == nullptr) return;
  m_sCopyData = J_String("");
  int count = 0;
  const char* p = s;
  while (*p != 0) {
    char type = *p++;
    if (type == 't') {
      if (*p != 0) p++;
      m_la[0] = readLong(p);
    } else if (type == 'p') {
      if (*p != 0) p++;
      const char* body = p;
      const char* comma = std::strchr(body, ',');
      const char* end = comma ? comma + 1 : body + std::strlen(body);
      std::string rec(body, end);
      m_sCopyData += rec.c_str();
      if (count == m_i3DView) {
        // model, x, y, z, angle: each number after the previous ';'
        int64_t v[5];
        int got = 0;
        const char* q = body;
        const char* stop = comma ? comma : end;
        while (got < 5 && q < stop) {
          v[got++] = readLong(q);
          const char* semi = static_cast<const char*>(std::memchr(q, ';', stop - q));
          if (!semi) break;
          q = semi + 1;
        }
        if (got == 5) {
          int64_t ms = copyDataMeshSize();
          m_lMCZ = (v[3] + 25) * 10 * ms;
          m_la[15] = v[2] * 10 * ms;
          m_la[16] = v[1] * 10 * ms;
          if (m_sba[5] == 4) m_swa[3] = static_cast<int16_t>(((v[4] + 180) % 360 + 360) % 360);
        }
      }
      count++;
      p = comma ? comma : end;
    }
    while (*p != 0 && *p != ',' && static_cast<signed char>(*p) > 32) p++;
    if (*p == ',') p++;
  }
  m_bRepaint = true;
}

/// The map's mesh size.
int MainCanvas::copyDataMeshSize() const { return Map::m_ms; }
