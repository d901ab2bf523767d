/** @file WndProc.cpp  What each window message does to the game object; the worker loop and the tick lock. */
#include "shell/WndProc.h"

#include <mutex>

#include "platform/Platform.h"
#include "shell/MainCanvas.h"

std::atomic<int32_t> g_bPaint{0};

namespace {
std::mutex g_tickMutex;
std::atomic<bool> g_bExecStop{false};
constexpr int KEY_SPACE = 57, KEY_RETURN = 28, KEY_KP_RETURN = 284, KEY_BACKSPACE = 14;
}  // namespace

namespace WndProc {

/// Constructs the game object and takes over the start files.
void create(const CommandLine& cl) {
  g_mcp = new MainCanvas();
  g_mcp->setStartFile(cl.sCSV, cl.sDXF, cl.sXML);
  g_mcp->m_sStartLoad = cl.sLoad;
}

/// Deletes the game object (the worker must have ended).
void destroy() {
  delete g_mcp;
  g_mcp = nullptr;
}

/// The quit question decides; without a game object the window may close.
bool close() {
  if (!g_mcp) return true;
  std::lock_guard<std::mutex> lock(g_tickMutex);
  return g_mcp->wm_destroy();
}

/// Counts key-down messages per key (up to 255); Space also cycles the overlay level. While the entry
/// line is open it has the keys: Return ends it, Backspace removes a character, others are its own.
void keyDown(int index) {
  if (!g_mcp) return;
  if (g_mcp->m_pEdit) {
    if (index == KEY_RETURN || index == KEY_KP_RETURN)
      g_mcp->imeReturn();
    else if (index == KEY_BACKSPACE)
      g_mcp->m_pEdit->backspace(), platform().invalidate();
    return;
  }
  if (g_mcp->m_b3DView) return;
  if (index < 0 || index >= 512) return;
  std::atomic<uint8_t>& k = g_mcp->m_btaKey[index];
  if (k == 0) g_mcp->latchKey(index);
  if (k < 255) k = static_cast<uint8_t>(k + 1);
  if (index == KEY_SPACE) {
    g_mcp->m_iPutChar = (g_mcp->m_iPutChar + 1) % 3;
    g_mcp->m_bRepaint = true;
  }
}

/// Releases the key.
void keyUp(int index) {
  if (!g_mcp || g_mcp->m_b3DView) return;
  if (index < 0 || index >= 512) return;
  g_mcp->m_btaKey[index] = 0;
}

/// Stores the position; a button that the move reports up has its word set to 0.
void mouseMove(int x, int y, bool left, bool right, bool middle) {
  (void)middle;
  if (!g_mcp) return;
  if (!left) g_mcp->m_iMouseL = 0;
  if (!right) g_mcp->m_iMouseR = 0;
  g_mcp->m_iMouseX = x & 0xFFFF;
  g_mcp->m_iMouseY = y & 0xFFFF;
  g_mcp->m_bMouseMove = true;
}

/// 1 on press, −1 on release.
void button(int which, bool down) {
  if (!g_mcp) return;
  std::atomic<int32_t>* w = which == 0 ? &g_mcp->m_iMouseL : which == 1 ? &g_mcp->m_iMouseR : &g_mcp->m_iMouseM;
  *w = down ? 1 : -1;
}

/// One notch, then an immediate tick.
void wheel(int delta) {
  if (!g_mcp || delta == 0) return;
  g_mcp->m_iMouseWheel += delta > 0 ? 1 : -1;
  runTick();
}

/// Stores the size, remakes the fonts, keeps the zoom and lays the windows out; then asks for a paint.
void size(int width, int height) {
  if (g_mcp) {
    std::lock_guard<std::mutex> lock(g_tickMutex);
    g_mcp->_wm_size(height, width);
    g_mcp->initFont();
    g_mcp->renewBlockSize(0);
    g_mcp->wm_size();
  }
  platform().invalidate();
}

/// Under the tick's lock, as the tick shows its own messages.
void showMessage(const J_String& text, int ms) {
  if (!g_mcp) return;
  std::lock_guard<std::mutex> lock(g_tickMutex);
  if (g_mcp->m_iState < 2) return;
  g_mcp->putMsg(text, ms);
}

/// The g_bPaint guard around the game's paint; OpenGL is drawn with in the 3D views of play.
int paint(bool openGL) {
  if (!g_mcp) return -1;
  int32_t idle = 0;
  if (!g_bPaint.compare_exchange_strong(idle, 1)) return -1;
  int used;
  if (openGL && g_mcp->m_sba[5] >= 2 && g_mcp->m_iState == 17) {
    g_mcp->paint(g_mcp->m_gl);
    used = 1;
  } else {
    g_mcp->paint(g_mcp->m_g);
    used = 0;
  }
  g_bPaint = 0;
  return used;
}

/// Parses the payload under the tick lock (the tick reads the same fields).
void copyData(const char* payload) {
  if (!g_mcp) return;
  std::lock_guard<std::mutex> lock(g_tickMutex);
  g_mcp->copyData(payload);
}

/// A tick on the window thread; once the entry has been consumed the worker takes over again.
bool timer1() {
  if (!g_mcp) return false;
  runTick();
  return g_mcp->m_b2IME == 0;
}

/// The tick under a try-lock: a thread that finds it busy skips it.
bool runTick() {
  if (!g_mcp) return false;
  std::unique_lock<std::mutex> lock(g_tickMutex, std::try_to_lock);
  if (!lock.owns_lock()) return false;
  g_mcp->wm_timer();
  return true;
}

/// A tick; a requested text entry hands the tick to timer 1 on the window thread.
bool execThreadStep() {
  runTick();
  if (g_mcp && g_mcp->m_b2IME != 0) {
    platform().startTimer1();
    return false;
  }
  return true;
}

/// Loops ticks with a 1 ms sleep.
int ExecThread() {
  while (!g_bExecStop) {
    if (!execThreadStep()) return 1;
    platform().sleepMs(1);
  }
  return 1;
}

/// Ends the worker after its current pass.
void stopExecThread() { g_bExecStop = true; }

}  // namespace WndProc
