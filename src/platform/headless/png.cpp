/** @file png.cpp  Writing the back buffer as a PNG file. */
#include "platform/PngFile.h"
#include "platform/headless/Driver.h"
#include "shell/MainCanvas.h"

/// RGB from the 0x00RRGGBB raster (or the picture of the last OpenGL paint); a client area without a back buffer of its size is written black.
bool Driver::writePng(const std::string& file, std::string& error) {
  ensureGame();
  if (m_bLastPaintGL && m_glPicture.size() == static_cast<size_t>(m_iWidth) * m_iHeight)
    return writePngFile(file, m_glPicture.data(), m_iWidth, m_iHeight, false, error);
  const Graphics& g = g_mcp->m_g;
  const uint32_t* px = g.pixels();
  bool have = px && g.width() == m_iWidth && g.height() == m_iHeight;
  return writePngFile(file, have ? px : nullptr, m_iWidth, m_iHeight, false, error);
}
