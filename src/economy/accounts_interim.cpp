/** @file accounts_interim.cpp  Minimal booking until the accounts arrive: cash (m_la[1]) += amount. */
#include "shell/MainCanvas.h"

/// Adds the amount to the cash.
void MainCanvas::addFund(int64_t l) { m_la[1] += l; }
