/** @file keymap.h  Physical keys: USB HID usage codes (SDL scancodes) to PC key-table indexes. */
#pragma once

/// Key-table index (set-1 scan code, + 256 for extended keys) of a USB HID keyboard usage code, as SDL
/// reports it in its scancodes; −1 for keys the table has no entry for.
int keyIndexOfUsage(int usage);
