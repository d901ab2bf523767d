/** @file online_interim.cpp  Online login and ranking (interim until the online services land). */
#include "shell/MainCanvas.h"

/// Logs in to the online file store; without the HTTP client no login can succeed.
bool MainCanvas::auth() { return false; }

/// Sends the cleared stage to the ranking; without the HTTP client nothing is sent.
void MainCanvas::sendRank() {}
