/** @file Frame.h  Base of the game object: the client size of the window. */
#pragma once

/// The window's client size in pixels, as the size message last reported it.
class Frame {
 public:
  virtual ~Frame() = default;
  int getWidth() const { return m_iWidth; }
  int getHeight() const { return m_iHeight; }

  int m_iWidth = 0;
  int m_iHeight = 0;
};
