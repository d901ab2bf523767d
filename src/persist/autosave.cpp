/** @file autosave.cpp  Autosaves in rotation, the settings file, the history files beside the saves, and the
 *  list of saves that データ読込 offers. */
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "persist/Connector.h"
#include "persist/HistoryFile.h"
#include "persist/IOException.h"
#include "persist/SaveImage.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "ui/QVWnd.h"

namespace {

/// Bytes read of a save file to find its header: the four header sections with names of up to 4096 bytes.
constexpr int kHeaderBytes = 4 * (4096 + 1 + 4) + 28 + 20 + 96 + 160;

/// Modification time of a file in nanoseconds, 0 when it does not exist.
int64_t mtimeOf(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return 0;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

void MainCanvas::loadSettings() { m_settings = Settings::load(); }

void MainCanvas::setAutoSaveInterval(int interval) {
  m_settings.interval = std::clamp(interval, 0, 3);
  if (!m_settings.save()) std::fprintf(stderr, "%s: cannot write the settings file\n", Settings::FILE_NAME);
}

void MainCanvas::autoSave() {
  m_bAutoSaveDue = false;
  const int k = m_settings.nextAutosave();
  const std::string file = Settings::fileName(k);
  // The bytes are those of a データ保存 (the saved flag set), but the running game keeps its own flag.
  const int8_t flag = m_sba[0];
  // The checked write of every save: only bytes the loader accepts replace the file. The size shown in the
  // system window stays that of the player's own last save or load.
  const int64_t size = m_lSaveSize;
  const bool ok = writeSaveChecked(file);
  m_sba[0] = flag;
  m_lSaveSize = size;
  if (!ok) {
    std::fprintf(stderr, "autosave failed: %s\n", m_sSaveError.c_str());
    putMsg(TX("自動保存できませんでした"), 2000);
    m_bRepaint = true;
    return;
  }
  noteGameWritten(k);
}

void MainCanvas::noteGameWritten(int k) {
  writeHistoryFor(Settings::fileName(k));
  m_settings.stamp(k);
  if (!m_settings.save()) std::fprintf(stderr, "%s: cannot write the settings file\n", Settings::FILE_NAME);
}

bool MainCanvas::writeHistoryFor(const std::string& saveFile) {
  HistoryFile::Content c;
  c.history = m_history;
  c.clock = m_la[0];
  c.fareBase = m_lFareBase;
  const std::vector<int8_t> bytes = HistoryFile::encode(c);
  const std::string file = HistoryFile::pathFor(saveFile);
  DataOutputStream out = Connector::openFileOutputStream(file);
  out.write(bytes.data(), static_cast<int>(bytes.size()));
  if (out.close()) return true;
  std::fprintf(stderr, "%s: cannot write the history: %s\n", file.c_str(), std::strerror(out.getErrNo()));
  return false;
}

void MainCanvas::loadHistoryFor(const std::string& saveFile) {
  const std::string file = HistoryFile::pathFor(saveFile);
  m_history.clear();
  m_lFareBase = m_la[11];
  ByteArray data;
  std::string error;
  if (!Connector::readFile(file, data, error)) return;  // no history: it starts now
  HistoryFile::Content c;
  if (!HistoryFile::decode(data.data(), static_cast<size_t>(data.length()), c, error)) {
    std::fprintf(stderr, "%s: history ignored: %s\n", file.c_str(), error.c_str());
    return;
  }
  if (c.clock != m_la[0]) {
    std::fprintf(stderr, "%s: history ignored: it belongs to another save (clock %lld, the game's %lld)\n",
                 file.c_str(), static_cast<long long>(c.clock), static_cast<long long>(m_la[0]));
    return;
  }
  m_history = std::move(c.history);
  m_lFareBase = c.fareBase;
}

int MainCanvas::readSaveClock(const std::string& file, int64_t& clock) {
  ByteArray data;
  std::string error;
  if (!Connector::readFile(file, data, error, kHeaderBytes)) return 0;
  DataInputStream in{InputStream(data)};
  in.m_ca = data;
  in.m_iPos = 0;
  MTP header[4] = {MTP("m_sba.bin", JArray<int8_t>()), MTP("m_swa.bin", JArray<int16_t>()),
                   MTP("m_sdwa.bin", JArray<int32_t>()), MTP("m_la.bin", JArray<int64_t>())};
  try {
    for (int s = 0; s < 4; s++) {
      if (SaveImage::SPRead(in, header[s]) == 0) return s == 0 ? 0 : -1;  // an empty slot has no first name
    }
  } catch (const std::exception&) {
    return -1;
  }
  if (header[3].length() != 20 || !Calendar::isGameClock(header[3].sqw[0])) return -1;
  clock = header[3].sqw[0];
  return 1;
}

std::vector<MainCanvas::SaveEntry> MainCanvas::listSaves() const {
  std::vector<SaveEntry> list;
  std::vector<int64_t> mtime;
  for (int k = 0; k < Settings::FILES; k++) {
    SaveEntry e;
    e.k = k;
    e.file = Settings::fileName(k);
    int r = readSaveClock(e.file, e.clock);
    if (r == 0) continue;
    e.dated = r > 0;
    struct stat st {};
    e.bytes = ::stat(e.file.c_str(), &st) == 0 ? st.st_size : 0;
    list.push_back(e);
  }
  // Newest first: by the write stamps of the settings file, then (files it does not know) by the time of the
  // last change, then in the order save, 自動1, 自動2, 自動3.
  std::stable_sort(list.begin(), list.end(), [this](const SaveEntry& a, const SaveEntry& b) {
    const int64_t wa = m_settings.written[a.k], wb = m_settings.written[b.k];
    if (wa != wb) return wa > wb;
    return mtimeOf(a.file) > mtimeOf(b.file);
  });
  return list;
}

J_String MainCanvas::getSaveEntryText(const SaveEntry& e) {
  J_String s;
  if (e.k == 0) {
    s = TX("保存");
  } else {
    s = TX("自動");
    s += static_cast<int32_t>(e.k);
  }
  if (e.dated) {
    s += " ";
    s += getDateString(e.clock);
  }
  return s;
}

namespace {

/// `autosave`: `interval` (0 毎月, 1 四半期, 2 毎年, 3 しない), `next` (the autosave file the next autosave
/// replaces), `files` (entries of `saves`), `menu` (the 自動保存 menu is open), `cursor` (its highlighted entry);
/// `saves`: the save and the autosaves that exist,
/// newest first, as the データ読込 choice lists them: `file`, `text` (the entry, UTF-8), `date` (the saved clock
/// as calendar fields, absent when the header cannot be read), `bytes`.
void writeAutosave(const MainCanvas& mc, StateValue& s) {
  StateValue a;
  a.set("interval", StateValue::num(mc.m_settings.interval));
  a.set("next", StateValue::num(mc.m_settings.nextAutosave()));
  const std::vector<MainCanvas::SaveEntry> saves = mc.listSaves();
  a.set("files", StateValue::num(static_cast<int64_t>(saves.size())));
  a.set("menu", StateValue::num(mc.m_bCFCAuto));
  a.set("cursor", StateValue::num(mc.m_iWndCFCAuto >= 0 ? QVWnd2::m_ia2Pos[mc.m_iWndCFCAuto] : -1));
  s.set("autosave", a);
  StateValue list = StateValue::array();
  for (const MainCanvas::SaveEntry& e : saves) {
    StateValue o;
    o.set("file", StateValue::str(e.file));
    o.set("text", StateValue::str(MainCanvas::getSaveEntryText(e).toUtf8()));
    if (e.dated) o.set("date", StateDump::date(e.clock));
    o.set("bytes", StateValue::num(e.bytes));
    list.items.push_back(std::move(o));
  }
  s.set("saves", list);
}

const bool g_autosaveRegistered = StateDump::add("autosave", writeAutosave);

}  // namespace
