/** @file alert.h  The message box of fatal and resource conditions of the base helpers. */
#pragma once

#include "base/J_String.h"

/// Shows a message box with the text and no caption of its own, through the platform layer.
void showMessageBox(const J_String& text);
