/** @file main.cpp  The ensen executable: command line, SDL2 window with OpenGL, message loop, worker thread. */
#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/GLPresenter.h"
#include "platform/Screenshot.h"
#include "platform/ViewerSocket.h"
#include "platform/desktop/ColorKey.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/X11Window.h"
#include "platform/keymap.h"
#include "shell/CommandLine.h"
#include "shell/MainCanvas.h"
#include "shell/WndProc.h"

namespace {

DesktopPlatform g_platform;
SDL_Window* g_hWnd = nullptr;
SDL_GLContext g_hRC = nullptr;
std::thread g_exec;        ///< the worker thread ExecThread
std::thread g_copyThread;  ///< reads the viewer socket
std::atomic<bool> g_bQuit{false};
ViewerSocket g_viewerSocket;
GLPresenter g_presenter;        ///< the texture the pictures are shown with
bool g_bExposed = true;         ///< the window lost its contents since the last picture
/// Whole pictures are drawn after a size change until one is seen at the new size. A software renderer
/// learns a window's new size late (after one or more swaps), and a picture drawn at the old size must
/// not stay on the screen under bands of changed rows. Counts down the tries left.
int g_iWholeAfterSize = 0;

/// Whether the back buffer reaches the viewport's top-right pixel: reading pixels clips to the buffer,
/// so a buffer still of a smaller size leaves the sentinel's alpha of 0 (the window has no alpha).
bool backBufferFills(int vw, int vh) {
  uint8_t px[4] = {0, 0, 0, 0};
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(vw - 1, vh - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glPopClientAttrib();
  return px[3] != 0;
}
Graphics g_editG;               ///< the entry line is drawn here, then laid over the picture
std::vector<uint32_t> g_frame;  ///< the picture with the entry line laid over it
ColorKey g_colorKey;            ///< -c: black is transparent

/// Sets up the OpenGL context: 24 colour bits, 16 depth bits, double buffer. False on any failure.
bool bootOpenGL(SDL_Window* w) {
  g_hRC = SDL_GL_CreateContext(w);
  if (!g_hRC) return false;
  return SDL_GL_MakeCurrent(w, g_hRC) == 0;
}

/// Swap synchronised with the display refresh.
void initOpenGL() {
  if (g_hRC) SDL_GL_SetSwapInterval(1);
}

/// Drops the context.
void releaseOpenGL() {
  if (g_hRC) {
    SDL_GL_MakeCurrent(g_hWnd, nullptr);
    SDL_GL_DeleteContext(g_hRC);
    g_hRC = nullptr;
  }
}

/// Lays the entry line (white, a frame, the text and the input method's composition) over the picture.
void overlayEditLine(std::vector<uint32_t>& px, int w, int h) {
  if (!g_mcp || !g_mcp->m_pEdit) return;
  const EditLine& e = *g_mcp->m_pEdit;
  int eh = std::min(e.m_iH, h), ew = std::min(e.m_iW, w);
  if (eh <= 0 || ew <= 0) return;
  g_editG._wm_size(eh, ew);
  g_editG.lock();
  g_editG.setFont(g_mcp->m_g.getFont());
  g_editG.setColor(Graphics::getColorOfRGB(255, 255, 255));
  g_editG.fillRect(0, 0, ew, eh);
  g_editG.setColor(Graphics::getColorOfRGB(0, 0, 0));
  g_editG.drawRect(0, 0, ew - 1, eh - 1);
  int fs = g_mcp->m_g.getFont().getHeight();
  int ty = std::max(0, (eh - fs) / 2);
  J_String text = e.text();
  g_editG.drawString(text, 4, ty);
  int cx = 4 + text.byteCount() * fs / 2;
  if (!e.composition().empty()) {
    J_String comp = J_String::fromUtf8(e.composition());
    g_editG.setColor(Graphics::getColorOfRGB(0, 0, 200));
    g_editG.drawString(comp, cx, ty);
    int cw = comp.byteCount() * fs / 2;
    g_editG.drawLine(cx, ty + fs, cx + cw, ty + fs);
    cx += cw;
  }
  g_editG.setColor(Graphics::getColorOfRGB(0, 0, 0));
  g_editG.drawLine(cx + 1, ty, cx + 1, ty + fs);  // caret
  g_editG.unlock();
  const uint32_t* src = g_editG.pixels();
  if (!src) return;
  for (int y = 0; y < eh; y++)
    std::copy(src + static_cast<size_t>(y) * ew, src + static_cast<size_t>(y) * ew + ew,
              px.begin() + static_cast<size_t>(e.m_iY + y) * w + e.m_iX);
}

/// Shows a picture of w × h pixels: one texture over the whole client area, then the swap (or,
/// without OpenGL, a copy to the window surface). When only a band of rows changed and the display can
/// copy part of the back buffer, only the band is drawn and copied to the screen. Only while the entry line is open is the picture
/// copied, to lay the line over it; otherwise the pixels go to the texture from where they are.
void presentPixels(const uint32_t* px, int w, int h) {
  if (!px || w <= 0 || h <= 0) return;
  const uint32_t* shown = px;
  if (g_mcp && g_mcp->m_pEdit) {
    g_frame.assign(px, px + static_cast<size_t>(w) * h);
    overlayEditLine(g_frame, w, h);
    shown = g_frame.data();
  }
  g_colorKey.apply(shown, w, h);
  if (!g_hRC) {
    SDL_Surface* s = SDL_GetWindowSurface(g_hWnd);
    if (!s) return;
    SDL_Surface* src =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(shown), w, h, 32, w * 4, SDL_PIXELFORMAT_RGB888);
    if (src) {
      SDL_BlitSurface(src, nullptr, s, nullptr);
      SDL_FreeSurface(src);
    }
    SDL_UpdateWindowSurface(g_hWnd);
    return;
  }
  int cw = 0, ch = 0;
  SDL_GL_GetDrawableSize(g_hWnd, &cw, &ch);
  GLPresenter::Result r = g_presenter.present(shown, w, h, cw, ch, g_bExposed || g_iWholeAfterSize > 0);
  g_bExposed = false;
  if (r == GLPresenter::BAND) {
    const int top = g_presenter.bandTop(), bottom = g_presenter.bandBottom();
    if (X11Window::copySubBuffer(g_hWnd, 0, ch - bottom, cw, bottom - top)) return;
    g_presenter.setBandCopies(false);  // the copy went away: whole pictures from now on
    r = g_presenter.present(shown, w, h, cw, ch, true);
  }
  if (r != GLPresenter::SWAP) return;
  const bool again = g_iWholeAfterSize > 0 && !backBufferFills(cw, ch) && --g_iWholeAfterSize > 0;
  if (g_iWholeAfterSize > 0 && !again) g_iWholeAfterSize = 0;
  SDL_GL_SwapWindow(g_hWnd);
  if (again) g_platform.invalidate();
}

/// Shows the back buffer.
void present(const Graphics& g) { presentPixels(g.pixels(), g.width(), g.height()); }

bool g_bLastPaintGL = false;        ///< the last paint drew with OpenGL
std::vector<uint32_t> g_entryBack;  ///< the picture under the entry line while it is open
int g_entryW = 0, g_entryH = 0;

/// The front buffer of the client size read back as 0x00RRGGBB rows top down (empty without a size).
std::vector<uint32_t> readFrontBuffer(int& w, int& h) {
  w = g_mcp->getWidth(), h = g_mcp->getHeight();
  if (w <= 0 || h <= 0) return {};
  std::vector<uint32_t> up(static_cast<size_t>(w) * h), px(up.size());
  glReadBuffer(GL_FRONT);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, up.data());
  glReadBuffer(GL_BACK);
  for (int y = 0; y < h; y++)  // OpenGL rows run upwards
    std::copy(up.begin() + static_cast<size_t>(h - 1 - y) * w, up.begin() + static_cast<size_t>(h - y) * w,
              px.begin() + static_cast<size_t>(y) * w);
  for (uint32_t& p : px) p &= 0xFFFFFF;
  return px;
}

/// Keeps the picture on the screen when the entry line opens: the back buffer, or after an OpenGL
/// paint the front buffer read back (the game does not paint while the line is open).
void snapshotForEntry() {
  g_entryBack.clear();
  g_entryW = g_entryH = 0;
  if (!g_mcp) return;
  if (g_bLastPaintGL && g_hRC) {
    g_entryBack = readFrontBuffer(g_entryW, g_entryH);
  } else if (const uint32_t* px = g_mcp->m_g.pixels()) {
    g_entryW = g_mcp->m_g.width(), g_entryH = g_mcp->m_g.height();
    g_entryBack.assign(px, px + static_cast<size_t>(g_entryW) * g_entryH);
  }
}

/// Starts the worker thread (the old one, if any, has ended).
void startExecThread() {
  if (g_exec.joinable()) g_exec.join();
  g_exec = std::thread([] { WndProc::ExecThread(); });
}

/// Reads the viewer socket until the program ends; each payload becomes a copy-data event.
void copyDataLoop() {
  while (!g_bQuit) {
    std::optional<std::string> s = g_viewerSocket.receive(200);
    if (s) g_platform.post(EV_COPYDATA, new std::string(std::move(*s)));
  }
}

/// The size message: viewport, clear, identity, then the game's part.
void onSize(int w, int h) {
  if (g_hRC) {
    SDL_GL_MakeCurrent(g_hWnd, g_hRC);
    g_iWholeAfterSize = 100;
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    g_presenter.invalidate();
  }
  WndProc::size(w, h);
}

/// The create message: OpenGL, the game object, its drawing hooks, the start files, the worker.
void onCreate(const CommandLine& cl) {
  if (bootOpenGL(g_hWnd)) initOpenGL();
  if (g_hRC) g_presenter.setBandCopies(X11Window::canCopySubBuffer(g_hWnd));
  WndProc::create(cl);
  g_mcp->m_g.setPresenter([](const Graphics& g) { present(g); });
  g_mcp->m_gl.setActive(g_hRC != nullptr);
  g_mcp->m_gl.setSwapper([] {
    SDL_GL_SwapWindow(g_hWnd);
    g_presenter.invalidate();
  });
  g_platform.m_onEntryOpen = snapshotForEntry;
  startExecThread();
}

/// The close request: the quit question decides.
void onClose() {
  if (WndProc::close()) g_platform.destroyWindow();
}

/// The picture on the screen: the back buffer (with the entry line while it is open), or after an
/// OpenGL paint the front buffer read back. Empty when there is none yet.
std::vector<uint32_t> shownPicture(int& w, int& h) {
  std::vector<uint32_t> px;
  w = h = 0;
  if (!g_mcp) return px;
  if (g_platform.m_bEntryOpen) {
    w = g_entryW, h = g_entryH;
    px = g_entryBack;
  } else if (g_bLastPaintGL && g_hRC) {
    px = readFrontBuffer(w, h);
  } else if (const uint32_t* p = g_mcp->m_g.pixels()) {
    w = g_mcp->m_g.width(), h = g_mcp->m_g.height();
    px.assign(p, p + static_cast<size_t>(w) * h);
  }
  if (px.size() != static_cast<size_t>(w) * h || px.empty()) {
    w = h = 0;
    return {};
  }
  if (g_mcp->m_pEdit) overlayEditLine(px, w, h);
  return px;
}

/// The PrintScreen key: the client area as a PNG in the screenshot folder, and a notice in the game.
void takeScreenshot() {
  int w = 0, h = 0;
  std::vector<uint32_t> px = shownPicture(w, h);
  std::string path, err = "nothing is shown yet";
  bool ok = w > 0 && saveScreenshot(screenshotFolder(), std::time(nullptr), px.data(), w, h, path, err);
  if (ok) {
    std::fprintf(stderr, "ensen: %s\n", path.c_str());
    WndProc::showMessage(TX("画面を保存しました"), 1000);
  } else {
    std::fprintf(stderr, "ensen: 画面を保存できませんでした: %s\n", err.c_str());
    WndProc::showMessage(TX("画面を保存できませんでした"), 2000);
  }
}

SDL_Rect g_windowed{};  ///< the window's place before full screen

/// Alt+Enter: borderless full screen on the window's display (SDL's desktop full screen) and back.
/// The size messages that follow remake the game's picture as for any resize. On an X server without
/// a window manager, which would carry the request out, the window is moved and sized by hand.
void toggleFullScreen() {
  bool full = (SDL_GetWindowFlags(g_hWnd) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!full) {
    SDL_GetWindowPosition(g_hWnd, &g_windowed.x, &g_windowed.y);
    SDL_GetWindowSize(g_hWnd, &g_windowed.w, &g_windowed.h);
  }
  if (SDL_SetWindowFullscreen(g_hWnd, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    std::fprintf(stderr, "ensen: full screen is not possible here: %s\n", SDL_GetError());
    return;
  }
  if (!X11Window::unmanaged(g_hWnd)) return;
  SDL_Rect r = g_windowed;
  if (!full) SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(g_hWnd)), &r);
  X11Window::moveResize(g_hWnd, r.x, r.y, r.w, r.h);
}

/// Key messages; Alt+F4 is the close request. Alt+Enter and PrintScreen belong to the window (the game's
/// key table has neither).
void onKey(const SDL_KeyboardEvent& k, bool down) {
  if (down && k.keysym.sym == SDLK_F4 && (k.keysym.mod & KMOD_ALT)) {
    onClose();
    return;
  }
  if (k.keysym.scancode == SDL_SCANCODE_RETURN && (k.keysym.mod & KMOD_ALT)) {
    if (down && !k.repeat) toggleFullScreen();
    return;
  }
  if (k.keysym.scancode == SDL_SCANCODE_PRINTSCREEN) {
    if (down && !k.repeat) takeScreenshot();
    return;
  }
  // While the input method composes, Return and Backspace belong to it.
  if (down && g_mcp && g_mcp->m_pEdit && !g_mcp->m_pEdit->composition().empty()) return;
  int index = keyIndexOfUsage(k.keysym.scancode);
  if (index < 0) return;
  if (down)
    WndProc::keyDown(index);
  else
    WndProc::keyUp(index);
}

/// Handles one event; false once the window is destroyed.
bool WndProc_event(const SDL_Event& e) {
  if (e.type == g_platform.m_evBase) {
    switch (e.user.code) {
      case EV_PAINT:
        g_platform.m_bPaintPosted = false;
        if (int used = WndProc::paint(g_hRC != nullptr); used >= 0 && !g_platform.m_bEntryOpen)
          g_bLastPaintGL = used == 1;
        if (g_platform.m_bEntryOpen) presentPixels(g_entryBack.data(), g_entryW, g_entryH);
        break;
      case EV_TIMER1:
        g_platform.m_bTimerPosted = false;
        // A tick the timer posted before it was stopped: the worker runs the tick again, and starting it
        // once more would wait for the running one forever.
        if (g_platform.m_timer1 == 0) break;
        if (WndProc::timer1()) {
          g_platform.stopTimer1();
          startExecThread();
        }
        break;
      case EV_DESTROY:
        return false;
      case EV_COPYDATA: {
        std::unique_ptr<std::string> s(static_cast<std::string*>(e.user.data1));
        WndProc::copyData(s->c_str());
        break;
      }
    }
    return true;
  }
  switch (e.type) {
    case SDL_QUIT:
      onClose();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) onClose();
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) onSize(e.window.data1, e.window.data2);
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) g_bExposed = true, g_platform.invalidate();
      break;
    case SDL_KEYDOWN:
      onKey(e.key, true);
      break;
    case SDL_KEYUP:
      onKey(e.key, false);
      break;
    case SDL_TEXTINPUT:
      if (g_mcp && g_mcp->m_pEdit) {
        g_mcp->m_pEdit->setComposition("");
        g_mcp->m_pEdit->insertUtf8(e.text.text);
        g_platform.invalidate();
      }
      break;
    case SDL_TEXTEDITING:
      if (g_mcp && g_mcp->m_pEdit) {
        g_mcp->m_pEdit->setComposition(e.edit.text);
        g_platform.invalidate();
      }
      break;
    case SDL_MOUSEMOTION:
      WndProc::mouseMove(e.motion.x, e.motion.y, e.motion.state & SDL_BUTTON_LMASK, e.motion.state & SDL_BUTTON_RMASK,
                         e.motion.state & SDL_BUTTON_MMASK);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int which = e.button.button == SDL_BUTTON_LEFT     ? 0
                  : e.button.button == SDL_BUTTON_RIGHT  ? 1
                  : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                         : -1;
      if (which >= 0) WndProc::button(which, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL: {
      int n = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      for (int i = 0; i < (n < 0 ? -n : n); i++) WndProc::wheel(n);
      break;
    }
    default:
      break;
  }
  return true;
}

/// Opacity from -a; the black colour key from -c through the X shape extension. Where the display has
/// neither, the window stays opaque and the game runs on.
void applyLayered(const CommandLine& cl) {
  if (cl.bAlpha) {
    float a = static_cast<float>(std::clamp(cl.iAlpha, 0, 255)) / 255.0f;
    if (SDL_SetWindowOpacity(g_hWnd, a) != 0)
      std::fprintf(stderr, "ensen: the display cannot make the window translucent; it stays opaque\n");
  }
  if (cl.bColorKey && !g_colorKey.open(g_hWnd))
    std::fprintf(stderr, "ensen: the display cannot make black transparent; the window stays opaque\n");
}

}  // namespace

/// Process entry: reads the command line, creates the window, pumps messages; returns the quit code.
int WinMain(const std::string& commandLine) {
  CommandLine cl = parseCommandLine(commandLine);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "ensen: %s\n", SDL_GetError());
    return 0;
  }
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  // Should the display go away under us, the library ends the process from inside a call: the
  // threads are ended before the objects they use are destroyed.
  std::atexit([] {
    g_bQuit = true;
    WndProc::stopExecThread();
    for (std::thread* t : {&g_exec, &g_copyThread}) {
      if (!t->joinable()) continue;
      if (t->get_id() == std::this_thread::get_id())
        t->detach();
      else
        t->join();
    }
  });
  setPlatform(&g_platform);
  g_platform.m_evBase = SDL_RegisterEvents(1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);

  int w = cl.width(), h = cl.height();
  SDL_DisplayMode dm{};
  int sw = 1024, sh = 768;
  if (SDL_GetDesktopDisplayMode(0, &dm) == 0) sw = dm.w, sh = dm.h;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
  flags |= cl.bPopup ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE;
  if (cl.bTool) flags |= SDL_WINDOW_UTILITY;
  const char* caption = cl.viewer() ? "3D Viewer" : "沿線箱庭物語";
  g_hWnd = SDL_CreateWindow(caption, cl.left(sw), cl.top(sh), w, h, flags);
  if (!g_hWnd) {
    flags &= ~SDL_WINDOW_OPENGL;  // no OpenGL at all: the back buffer still works
    g_hWnd = SDL_CreateWindow(caption, cl.left(sw), cl.top(sh), w, h, flags);
  }
  if (!g_hWnd) {
    std::fprintf(stderr, "ensen: %s\n", SDL_GetError());
    SDL_Quit();
    return 0;
  }
  g_platform.m_window = g_hWnd;
  SDL_StopTextInput();  // the input method only takes keys while the entry line is open
  if (cl.layered()) applyLayered(cl);

  onCreate(cl);
  onSize(w, h);
  if (cl.viewer() || cl.sSocket[0]) {
    std::string path = cl.sSocket[0] ? std::string(cl.sSocket) : ViewerSocket::defaultPath(), err;
    if (g_viewerSocket.open(path, err))
      g_copyThread = std::thread(copyDataLoop);
    else
      std::fprintf(stderr, "ensen: no copy-data socket: %s\n", err.c_str());
  }

  SDL_Event e;
  while (SDL_WaitEvent(&e)) {
    if (!WndProc_event(e)) break;
  }
  // destroy: release OpenGL, end the threads, quit code 0
  g_bQuit = true;
  WndProc::stopExecThread();
  g_platform.stopTimer1();
  if (g_exec.joinable()) g_exec.join();
  if (g_copyThread.joinable()) g_copyThread.join();
  g_viewerSocket.close();
  if (g_hRC) g_presenter.release();
  releaseOpenGL();
  WndProc::destroy();
  setPlatform(nullptr);
  SDL_DestroyWindow(g_hWnd);
  SDL_Quit();
  return 0;
}

namespace {
/// What `ensen --help` prints.
const char kUsage[] =
    "usage: ensen [-wW] [-hH] [-xX] [-yY] [-p] [-t] [-a[ALPHA]] [-c] [-XFILE] [-DFILE] [-CFILE] [-sPATH]\n"
    "             [--load FILE]\n"
    "       ensen --help | --version\n"
    "\n"
    "  -wW, -hH     client width and height in pixels (default 768 x 432)\n"
    "  -xX, -yY     window position (default: centred, a quarter of the screen down)\n"
    "  -p           a window without frame\n"
    "  -t           a utility window\n"
    "  -a[ALPHA]    translucent window, alpha 0-255 (default 128)\n"
    "  -c           black is transparent\n"
    "  -XFILE       terrain file: the program becomes the 3D Viewer\n"
    "  -DFILE       track file for the viewer\n"
    "  -CFILE       station file for the viewer\n"
    "  -sPATH       the viewer's copy-data socket\n"
    "  --load FILE  start with this save file (savedata_256.bin, autosave_1.bin, ...) instead of the title\n"
    "\n"
    "Numbers and paths follow the letter directly; a path ends at a blank. --help and --version are\n"
    "recognised only as the whole first argument.\n"
    "In the window, Alt+Enter switches full screen on and off and PrintScreen saves a screenshot.\n";
}  // namespace

/// The command line as one string, as the process entry reads it; --help and --version only as the
/// whole first argument.
int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc >= 2 && std::string(argv[1]) == "--version") {
    std::printf("ensen %s\n", ENSEN_VERSION);
    return 0;
  }
  return WinMain(joinCommandLine(argc, argv));
}
