/** @file alert.cpp  Message boxes of the base helpers, shown by the platform in use. */
#include "base/alert.h"

#include "platform/Platform.h"

/// Shows the text in a message box without a caption.
void showMessageBox(const J_String& text) { platform().messageBox("", text.toUtf8()); }
