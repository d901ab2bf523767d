/** @file file_chooser.cpp  The open and save dialogs: the desktop's dialog program, else the in-game path entry. */
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "exchange/ImportFiles.h"
#include "platform/Platform.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"

namespace {

/// Starts the desktop's dialog; false when the platform has none or no dialog program is installed.
bool startDialog(MainCanvas& mc, const FileDialog::Request& r) {
  if (!platform().fileDialogs()) return false;
  // Made at the first use and kept for later dialogs.
  if (!mc.m_pFileDialog) mc.m_pFileDialog = std::make_unique<FileDialog>();
  return mc.m_pFileDialog->start(r);
}

/// The path entry: "ファイル名:" in the message window and the text entry line.
void startPathEntry(MainCanvas& mc) {
  mc.putMsg(TX("ファイル名:"), -1);
  mc.m_sIME = J_String();
  mc.m_b2IME = 1;
}

}  // namespace

// Only one dialog can be open, and none during an import; a call at such a time is dropped and
// done is never run. Otherwise done waits in m_fnFileChosen until endFileDialog takes it.
void MainCanvas::openFile(const FileFilter& filter, bool many, FileChosen done) {
  if (m_iDialog != 0 || m_pImportJob) return;
  m_iDialog = 1;
  m_bDialogMany = many ? 1 : 0;
  m_sDialogFilter = TX(filter.name);
  m_fnFileChosen = std::move(done);
  FileDialog::Request r;
  r.many = many;
  r.title = "沿線箱庭物語";
  r.filterName = filter.name;
  r.patterns = filter.patterns;
  if (!startDialog(*this, r)) startPathEntry(*this);
  m_bRepaint = true;
}

void MainCanvas::saveFile(FileChosen done) {
  if (m_iDialog != 0 || m_pImportJob) return;
  // The value 2 also keeps finishPathEntry from expanding wildcards, so a * in a name to save
  // stays as typed.
  m_iDialog = 2;
  m_bDialogMany = 0;
  m_sDialogFilter = J_String();
  m_fnFileChosen = std::move(done);
  FileDialog::Request r;
  r.save = true;
  r.title = "沿線箱庭物語";
  if (!startDialog(*this, r)) startPathEntry(*this);
  m_bRepaint = true;
}

bool MainCanvas::expandPath(const std::string& path, bool many, std::vector<std::string>& out) {
  out.clear();
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  // A plain path passes without a look at the disk; whether it can be read is left to the
  // receiver.
  if (!many || last.find_first_of("*?") == std::string::npos) {
    out.push_back(path);
    return true;
  }
  std::error_code ec;
  // With the error code, a directory that cannot be listed ends the loop instead of throwing.
  std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // FNM_PERIOD makes *.csv pass over hidden files such as .a.csv.
    if (fnmatch(last.c_str(), name.c_str(), FNM_PERIOD) != 0) continue;
    struct stat st;
    std::string p = dir + name;
    if (stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) out.push_back(p);
  }
  // Directory order is unspecified, so sorting gives the receiver a repeatable order.
  std::sort(out.begin(), out.end());
  return !out.empty();
}

void MainCanvas::finishPathEntry(const J_String& text) {
  m_iMsgWait = 0;
  m_bRepaint = true;
  std::string path = text.toUtf8();
  size_t b = path.find_first_not_of(" \t"), e = path.find_last_not_of(" \t");
  // Text of blanks alone becomes an empty path, which reaches endFileDialog as an empty list and
  // so counts as a cancel.
  path = b == std::string::npos ? "" : path.substr(b, e - b + 1);
  std::vector<std::string> paths;
  if (!path.empty() && !expandPath(path, m_iDialog == 1 && m_bDialogMany, paths)) {
    // This way out bypasses endFileDialog, so it must clear the dialog state itself, or openFile
    // and saveFile would refuse from then on.
    m_iDialog = 0;
    m_fnFileChosen = nullptr;
    putMsg(ImportFiles::refusal("読み込めません", ImportFiles::baseName(path)), -1);
    return;
  }
  endFileDialog(paths);
}

void MainCanvas::endFileDialog(const std::vector<std::string>& paths) {
  m_iDialog = 0;
  m_bRepaint = true;
  // The callback leaves the member and m_iDialog is cleared before it runs, so it may open another
  // dialog, which stores a new callback in the same member.
  FileChosen done = std::move(m_fnFileChosen);
  m_fnFileChosen = nullptr;
  if (!paths.empty() && done) done(*this, paths);
}

namespace {
const bool g_dumpDialog = StateDump::add("dialog", [](const MainCanvas& mc, StateValue& s) {
  StateValue v;
  v.set("open", StateValue::num(mc.m_iDialog));
  v.set("filter", StateValue::str(mc.m_iDialog == 1 ? mc.m_sDialogFilter.toUtf8() : ""));
  s.set("dialog", v);
});
}  // namespace
