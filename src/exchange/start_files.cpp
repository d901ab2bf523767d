/** @file start_files.cpp  The viewer's start files: terrain heights, then track, then stations, one import
 *  after the other. */
#include "shell/MainCanvas.h"

void MainCanvas::loadStartFiles() {
  // The names hold the command line's bytes as they came (the paths of the file system).
  if (m_sXML.byteLength() > 0) queueImport([f = m_sXML._toCP()](MainCanvas& mc) { mc.loadTopogr({f}, false); });
  if (m_sDXF.byteLength() > 0) queueImport([f = m_sDXF._toCP()](MainCanvas& mc) { mc.loadRail(f); });
  if (m_sCSV.byteLength() > 0) queueImport([f = m_sCSV._toCP()](MainCanvas& mc) { mc.loadStation(f); });
  runImportQueue();
}
