/** @file X11Window.h  The few X11 calls the window needs beyond SDL, looked up at run time. */
#pragma once

#include <SDL.h>

/// Where no window manager runs (a bare X server), nobody carries out SDL's full-screen request: the
/// window is then moved and sized by hand. Elsewhere (a window manager, another display system) these
/// calls do nothing and return false.
namespace X11Window {
/// Whether the window is on an X11 display without an EWMH window manager.
bool unmanaged(SDL_Window* w);
/// Moves and sizes the window on an X11 display; false elsewhere.
bool moveResize(SDL_Window* w, int x, int y, int width, int height);
}  // namespace X11Window
