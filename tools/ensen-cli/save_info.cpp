/** @file save_info.cpp  ensen-cli save-info: what a save file holds and whether the game would load it. */
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "base/J_String.h"
#include "economy/Calendar.h"
#include "persist/SaveImage.h"
#include "shell/state_dump.h"

namespace {

/// The status record (slot 0): version, login, stage cleared, whether a password is left in it.
StateValue statusOf(const ByteArray& b) {
  StateValue st;
  st.set("version", StateValue::num(b[0]));
  st.set("login", StateValue::str(J_String(ByteArray(b.data() + 1, 15)).toUtf8()));
  st.set("stage", StateValue::num(b[159]));
  bool pass = false;
  for (int i = 16; i < 31; i++) pass = pass || b[i] != 0;
  st.set("password", StateValue::num(pass ? 1 : 0));
  return st;
}

}  // namespace

/// save-info FILE: the parser and checks of the loader, without a game. Exit 0 valid, 1 refused, 2 unreadable.
int cmdSaveInfo(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ensen-cli save-info FILE\n");
    return 2;
  }
  std::ifstream f(argv[2], std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "%s: cannot read the file\n", argv[2]);
    return 2;
  }
  std::string raw((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (raw.size() > 0x7FFFFFFF) {
    std::fprintf(stderr, "%s: too large\n", argv[2]);
    return 2;
  }
  ByteArray data(reinterpret_cast<const int8_t*>(raw.data()), static_cast<int>(raw.size()));
  StateValue out;
  if (data.length() == 160 && data[0] == 1) {
    out.set("valid", StateValue::num(1));
    out.set("error", StateValue::str(""));
    out.set("bytes", StateValue::num(160));
    out.set("status", statusOf(data));
    std::printf("%s\n", out.toJson().c_str());
    return 0;
  }
  SaveImage img;
  bool ok = img.parse(data);
  out.set("valid", StateValue::num(ok ? 1 : 0));
  out.set("error", StateValue::str(ok ? "" : img.error()));
  out.set("bytes", StateValue::num(data.length()));
  StateValue secs = StateValue::array();
  for (size_t k = 0; k < img.m_aSec.size(); k++) {
    const MTP& r = img.m_aSec[k];
    StateValue s;
    s.set("no", StateValue::num(static_cast<int64_t>(k)));
    s.set("name", StateValue::str(r.m_sName.toUtf8()));
    s.set("bits", StateValue::num(r.m_iBits));
    s.set("bytes", StateValue::num(img.m_aSecBytes[k]));
    s.set("elements", StateValue::num(r.length()));
    secs.items.push_back(s);
  }
  out.set("sections", secs);
  if (img.m_aSec.size() >= 4 && img.m_aSec[1].length() == 10 && img.m_aSec[3].length() == 20) {
    const MTP& swa = img.m_aSec[1];
    StateValue map;
    map.set("rows", StateValue::num(swa.sw[0]));
    map.set("cols", StateValue::num(swa.sw[1]));
    map.set("mesh", StateValue::num(swa.sw[6]));
    map.set("grid", StateValue::num(swa.sw[7]));
    out.set("map", map);
    Calendar c = Calendar::getInstance();
    c.setTimeInMillis(img.m_aSec[3].sqw[0]);
    StateValue date;
    date.set("year", StateValue::num(c.get(Calendar::YEAR) - 1969));
    date.set("month", StateValue::num(c.get(Calendar::MONTH) + 1));
    date.set("day", StateValue::num(c.get(Calendar::DATE)));
    date.set("hour", StateValue::num(c.get(Calendar::HOUR_OF_DAY)));
    date.set("minute", StateValue::num(c.get(Calendar::MINUTE)));
    out.set("date", date);
    out.set("cash", StateValue::num(img.m_aSec[3].sqw[1]));
  }
  if (ok) {
    StateValue counts;
    for (int c = 0; c < static_cast<int>(SaveClass::COUNT); c++) {
      auto cls = static_cast<SaveClass>(c);
      if (cls == SaveClass::HEADER || cls == SaveClass::MAP || cls == SaveClass::COLOURS) continue;
      counts.set(SaveImage::className(cls), StateValue::num(img.m_aValid[c]));
    }
    out.set("counts", counts);
  }
  std::printf("%s\n", out.toJson().c_str());
  return ok ? 0 : 1;
}
