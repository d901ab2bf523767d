/** @file screens_interim.cpp  Login window texts (interim until the screens part provides them). */
#include "shell/MainCanvas.h"

/// Leaves the ID and password fields of the login window as they are.
void MainCanvas::setLoginWnd() {}
