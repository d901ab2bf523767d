/** @file save_info.cpp  What a save file holds and whether the game would load it, for ensen-cli save-info. */
#include "base/J_String.h"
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

/// The report of a file: a status record (160 bytes starting with 1), or a saved game through the parser and
/// the checks of the loader.
StateValue SaveImage::describe(const ByteArray& data, bool& valid) {
  StateValue out;
  if (data.length() == 160 && data[0] == 1) {
    valid = true;
    out.set("valid", StateValue::num(1));
    out.set("error", StateValue::str(""));
    out.set("bytes", StateValue::num(160));
    out.set("status", statusOf(data));
    return out;
  }
  SaveImage img;
  valid = img.parse(data);
  out.set("valid", StateValue::num(valid ? 1 : 0));
  out.set("error", StateValue::str(valid ? "" : img.error()));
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
    out.set("map", StateDump::mapSize(swa.sw.data()));
    out.set("date", StateDump::date(img.m_aSec[3].sqw[0]));
    out.set("cash", StateValue::num(img.m_aSec[3].sqw[1]));
  }
  if (valid) {
    StateValue counts;
    for (int c = 0; c < static_cast<int>(SaveClass::COUNT); c++) {
      auto cls = static_cast<SaveClass>(c);
      if (cls == SaveClass::HEADER || cls == SaveClass::MAP || cls == SaveClass::COLOURS) continue;
      counts.set(className(cls), StateValue::num(img.m_aValid[c]));
    }
    out.set("counts", counts);
  }
  return out;
}
