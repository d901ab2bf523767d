/** @file import_job.cpp  Running an import in slices of the tick, cancelling it, and its `import` dump. */
#include "exchange/ExchangeLib.h"
#include "exchange/GmlJob.h"
#include "exchange/ImportJob.h"
#include "platform/Platform.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "ui/QVWnd.h"

// Only one job runs at a time: a job handed over while another is active is dropped. The first
// slice runs at once, so a short import may be over on return.
void MainCanvas::startImport(std::unique_ptr<ImportJob> job) {
  if (m_pImportJob || !job) return;
  m_importStats = ImportStats();
  m_importStats.busy = 1;
  m_pImportJob = std::move(job);
  runImport();
}

void MainCanvas::runImport() {
  if (!m_pImportJob || m_bPaint || m_bWaitingPaint) return;
  int32_t idle = 0;
  // Changing m_bNextFrame from 0 to 1 claims the frame; when it is already taken, this call does
  // nothing and the job waits for a later one.
  if (!m_bNextFrame.compare_exchange_strong(idle, 1)) return;
  if (m_bPaint) {  // a paint began meanwhile: it goes first
    m_bNextFrame = 0;
    return;
  }
  const uint32_t t0 = platform().timeGetTime();
  bool more;
  // At least one step runs per call, and a step is not interrupted, so a slice can exceed 40 ms.
  // The unsigned difference stays right when the timer wraps.
  do {
    more = m_pImportJob->step(*this);
  } while (more && platform().timeGetTime() - t0 < 40);
  if (!more) {
    m_pImportJob.reset();
    m_importStats.busy = 0;
  }
  m_bNextFrame = 0;
  m_bRepaint = true;
  // This comes last because a queued import calls back into startImport and runImport, which need
  // the job gone and m_bNextFrame free.
  if (!more) runImportQueue();
}

void MainCanvas::queueImport(std::function<void(MainCanvas&)> start) { m_importQueue.push_back(std::move(start)); }

void MainCanvas::runImportQueue() {
  while (!m_pImportJob) {
    // Only the first refusal of a queue is kept, and it is shown once the queue is empty, since
    // later imports overwrite the message.
    if (m_bImportQueued && m_iMsgWait == -1 && m_sQueueRefusal.byteLength() == 0)
      m_sQueueRefusal = QVW_Text::m_sa[QVWnd::getText(m_iWndMsg, 0)];  // the queued import just ended refused
    if (m_importQueue.empty()) {
      // The viewer takes no keys: there the refusal goes after a while instead of waiting to be dismissed.
      if (m_bImportQueued && m_sQueueRefusal.byteLength() > 0) putMsg(m_sQueueRefusal, m_b3DView ? VIEWER_REFUSAL_MS : -1);
      m_bImportQueued = 0;
      m_sQueueRefusal = J_String();
      return;
    }
    std::function<void(MainCanvas&)> start = std::move(m_importQueue.front());
    m_importQueue.pop_front();
    // Set before the call, because the import may end within it.
    m_bImportQueued = 1;
    start(*this);
  }
}

// Once placing has begun the map is already changed, so the job then runs to its end.
void MainCanvas::cancelImport() {
  if (!m_pImportJob || !m_pImportJob->reading()) return;
  m_pImportJob.reset();
  m_importStats.busy = 0;
  m_iMsgWait = 0;
  m_bRepaint = true;
}

// True means that a dialog or a running import takes the keys, even when the key has no effect.
bool MainCanvas::checkImportKey() {
  if (m_iDialog != 0) {
    if (m_b2IME == 3) {
      J_String text = m_sIME;
      m_b2IME = 0;
      finishPathEntry(text);
    } else if (m_pFileDialog && m_pFileDialog->running()) {
      std::vector<std::string> paths;
      if (m_pFileDialog->poll(paths) == 1) endFileDialog(paths);
    } else if (m_b2IME == 0) {
      m_iDialog = 0;  // neither a dialog nor the entry stands for it any more
    }
    return true;
  }
  if (!m_pImportJob) return false;
  if (m_sbaKey[5] == 1 && m_pImportJob->reading()) cancelImport();
  return true;
}

namespace {
const bool g_dumpImport = StateDump::add("import", [](const MainCanvas& mc, StateValue& s) {
  StateValue v;
  v.set("busy", StateValue::num(mc.m_importStats.busy));
  v.set("files", StateValue::num(mc.m_importStats.files));
  v.set("segments", StateValue::num(mc.m_importStats.segments));
  v.set("skipped", StateValue::num(mc.m_importStats.skipped));
  v.set("clamped", StateValue::num(mc.m_importStats.clamped));
  s.set("import", v);
});
}  // namespace

bool GmlJob::start(MainCanvas& mc) {
  if (!m_lib.load()) {
    mc.putMsg(ExchangeLib::missingMessage("ary2xml"), -1);
    return false;
  }
  for (const std::string& p : m_paths)
    if (!m_files.add(p, ".xml")) return refuse(mc, m_files.error());
  return true;
}

// The constant false lets a step return this call directly, which ends the job in runImport.
bool GmlJob::refuse(MainCanvas& mc, const J_String& msg) {
  m_lib.release();
  mc.putMsg(msg, -1);
  return false;
}
