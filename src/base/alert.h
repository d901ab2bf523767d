/** @file alert.h  The message box of fatal and resource conditions, routed to whichever window layer runs. */
#pragma once

#include <functional>

#include "base/J_String.h"

/// Shows a message box with the text (no caption of its own). Until a window layer installs its handler,
/// the text goes to standard error as UTF-8.
void showMessageBox(const J_String& text);
/// Installs the function that shows message boxes; an empty function restores the standard-error one.
void setMessageBoxHandler(std::function<void(const J_String&)> handler);
