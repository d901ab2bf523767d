/** @file dxf_csv_menus.cpp  The 路線DXF and 駅CSV windows: reading and writing track and stations. */
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

namespace {

/// The choice of a 読込 / 保存 window: 1 reads through the open dialog with the filter, 2 writes through the
/// save dialog; the window closes on a choice or a cancel.
void readOrWrite(MainCanvas& mc, int8_t& open, int wnd, const FileFilter& filter,
                 void (MainCanvas::*load)(const std::string&), void (MainCanvas::*save)(const std::string&)) {
  int r = mc.checkWndKey(wnd);
  if (r == 0) return;
  mc.m_bRepaint = true;
  if (open) QVWnd2::endCmd(wnd);
  open = 0;
  if (r == 1)
    mc.openFile(filter, false, [load](MainCanvas& m, const std::vector<std::string>& p) { (m.*load)(p[0]); });
  else if (r == 2)
    mc.saveFile([save](MainCanvas& m, const std::vector<std::string>& p) { (m.*save)(p[0]); });
}

}  // namespace

void MainCanvas::checkDXFWndKey() {
  readOrWrite(*this, m_bCFCDXF, m_iWndCFCDXF, file_filter::DXF, &MainCanvas::loadRail, &MainCanvas::saveRail);
}

void MainCanvas::checkCSVWndKey() {
  readOrWrite(*this, m_bCFCCSV, m_iWndCFCCSV, file_filter::CSV, &MainCanvas::loadStation, &MainCanvas::saveStation);
}
