/** @file WndProc.h  The window messages as the game sees them, shared by the desktop and headless back ends. */
#pragma once

#include <atomic>
#include <cstdint>

#include "base/J_String.h"
#include "shell/CommandLine.h"

class MainCanvas;

/// 1 while a paint is being processed; a nested paint request is ignored.
extern std::atomic<int32_t> g_bPaint;

/// The message actions. Each back end turns its events into these calls; the game object is g_mcp.
namespace WndProc {

/// Create message: constructs the game object and hands it the start files (the back end has set up
/// OpenGL before and starts the worker after).
void create(const CommandLine& cl);
/// Destroy: deletes the game object.
void destroy();
/// Close request: asks the quit question; returns whether the window may be destroyed.
bool close();
/// Key down with key-table index (scan code, + 256 for extended keys).
void keyDown(int index);
/// Key up with key-table index.
void keyUp(int index);
/// Mouse move to client pixel (x, y) with the buttons held at that moment.
void mouseMove(int x, int y, bool left, bool right, bool middle);
/// Button press or release: 0 left, 1 right, 2 middle.
void button(int which, bool down);
/// One wheel message: delta > 0 away from the user. Runs one tick at once.
void wheel(int delta);
/// Size message: new client size in pixels.
void size(int width, int height);
/// Paint message: runs the game's paint with the drawing object of the moment; returns 0 when the
/// back buffer was used (the back end then presents it), 1 when OpenGL was used, −1 when nothing ran.
int paint(bool openGL);
/// Shows text in the game's message window for ms milliseconds (a notice of the window system, such as a
/// saved screenshot); nothing before the game has booted.
void showMessage(const J_String& text, int ms);
/// Copy-data message with a NUL-terminated payload.
void copyData(const char* payload);
/// Timer 1 message: one tick; returns true when the text entry is over and the worker must start again.
bool timer1();
/// Runs one tick under the tick's mutual exclusion; returns false when the tick was busy.
bool runTick();
/// One pass of the worker loop without its sleep: a tick, then the hand-over check. Returns false when
/// the tick has been handed to timer 1 (the worker ends).
bool execThreadStep();
/// The worker thread: ticks with 1 ms sleeps until handed over or stopped; returns 1.
int ExecThread();
/// Asks a running worker to end after its current pass.
void stopExecThread();

}  // namespace WndProc
