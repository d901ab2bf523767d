/** @file png.cpp  Writing the back buffer, or the graph window alone, as a PNG file. */
#include <algorithm>
#include <vector>

#include "platform/PngFile.h"
#include "platform/headless/Driver.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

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

/// Paints the graph window alone into a frame-sized picture and writes the window's rectangle of it.
bool Driver::writeGraphPng(int chart, const std::string& file, std::string& error) {
  MainCanvas& mc = *g_mcp;
  const int n = mc.m_iWndGraph;
  if (mc.m_iState < 2 || !QVWnd2::isUsed(n)) {
    error = "the game has not booted yet";
    return false;
  }
  Graphics g;
  g._wm_size(mc.getHeight(), mc.getWidth());
  mc.paintGraphInto(g, chart);
  const int x0 = std::max(0, QVWnd2::m_iaX[n]), y0 = std::max(0, QVWnd2::m_iaY[n]);
  const int x1 = std::min(g.width(), QVWnd2::m_iaX[n] + QVWnd2::m_iaV[n]);
  const int y1 = std::min(g.height(), QVWnd2::m_iaY[n] + QVWnd2::m_iaW[n]);
  if (x1 <= x0 || y1 <= y0 || !g.pixels()) {
    error = "the window lies outside the frame";
    return false;
  }
  std::vector<uint32_t> px;
  px.reserve(static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0));
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) px.push_back(g.pixels()[static_cast<size_t>(y) * g.width() + x]);
  return writePngFile(file, px.data(), x1 - x0, y1 - y0, false, error);
}
