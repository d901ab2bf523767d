/** @file start_files_interim.cpp  The viewer's start files until their readers exist: nothing is loaded, so
 *  the viewer shows the land as it is. */
#include "shell/MainCanvas.h"

void MainCanvas::loadStartFiles() {}
