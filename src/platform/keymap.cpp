/** @file keymap.cpp  The table from USB HID usage codes to PC set-1 scan codes (+256 for extended keys). */
#include "platform/keymap.h"

namespace {
constexpr int E = 256;  // extended key
/// Indexes of the usage codes 0–101 (letters, digits, controls, function keys, cursor block, keypad).
constexpr int
    BASE[102] =
        {
            -1,     -1,     -1,     -1,     30,     48,     46,     32,     18,     33, 34, 35, 23, 36, 37,
            38,     50,     49,     24,     25,     16,     19,     31,     20,     22, 47, 17, 45, 21, 44,  // a–z
            2,      3,      4,      5,      6,      7,      8,      9,      10,     11,                      // 1–0
            28,     1,      14,     15,     57,     12,     13,     26,     27,     43, 43, 39, 40, 41, 51,
            52,     53,     58,                                                                  // Return … CapsLock
            59,     60,     61,     62,     63,     64,     65,     66,     67,     68, 87, 88,  // F1–F12
            55 + E, 70,     69,     82 + E, 71 + E, 73 + E, 83 + E, 79 + E, 81 + E,              // PrtSc … PageDown
            77 + E, 75 + E, 80 + E, 72 + E,                  // right, left, down, up
            69 + E, 53 + E, 55,     74,     78,     28 + E,  // NumLock, kp / * - + Enter
            79,     80,     81,     75,     76,     77,     71,     72,     73,     82, 83,  // kp 1–9, 0, .
            86,     93 + E,                                                                  // <> key, application
};
}  // namespace

/// Table look-up for the main block, a switch for the Japanese and modifier keys.
int keyIndexOfUsage(int usage) {
  if (usage >= 0 && usage < 102) return BASE[usage];
  switch (usage) {
    case 135:
      return 115;  // international 1 (ろ, backslash and underscore)
    case 136:
      return 112;  // international 2 (katakana / hiragana)
    case 137:
      return 125;  // international 3 (yen)
    case 138:
      return 121;  // international 4 (henkan)
    case 139:
      return 123;  // international 5 (muhenkan)
    case 224:
      return 29;  // left Ctrl
    case 225:
      return 42;  // left Shift
    case 226:
      return 56;  // left Alt
    case 227:
      return 91 + E;  // left GUI
    case 228:
      return 29 + E;  // right Ctrl
    case 229:
      return 54;  // right Shift
    case 230:
      return 56 + E;  // right Alt
    case 231:
      return 92 + E;  // right GUI
    default:
      return -1;
  }
}
