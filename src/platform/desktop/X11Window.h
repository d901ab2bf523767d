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
/// Whether the window's OpenGL context (current on this thread) can copy a rectangle of the back buffer
/// to the screen (GLX_MESA_copy_sub_buffer on an X11 display).
bool canCopySubBuffer(SDL_Window* w);
/// Copies the rectangle of width × height pixels at (x, y) (OpenGL window coordinates, rows upwards)
/// from the back buffer to the screen, after the drawing so far; false where canCopySubBuffer is not.
bool copySubBuffer(SDL_Window* w, int x, int y, int width, int height);
}  // namespace X11Window
