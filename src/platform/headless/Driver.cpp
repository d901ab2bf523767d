/** @file Driver.cpp  Script commands of the headless driver and the virtual-time loop. */
#include "platform/headless/Driver.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <vector>

#include "shell/MainCanvas.h"
#include "shell/WndProc.h"

namespace {

/// Key names of the scripts and their key-table indexes.
struct KeyName {
  const char* name;
  int index;
};
constexpr KeyName KEY_NAMES[] = {
    {"up", 328},    {"down", 336},    {"left", 331}, {"right", 333}, {"enter", 28},    {"z", 44},      {"x", 45},
    {"esc", 1},     {"space", 57},    {"shift", 42}, {"f1", 59},     {"f2", 60},       {"f3", 61},     {"f4", 62},
    {"f5", 63},     {"f6", 64},       {"f7", 65},    {"f8", 66},     {"f9", 67},       {"f10", 68},    {"f11", 87},
    {"f12", 88},    {"kp0", 82},      {"kp1", 79},   {"kp2", 80},    {"kp3", 81},      {"kp4", 75},    {"kp5", 76},
    {"kp6", 77},    {"kp7", 71},      {"kp8", 72},   {"kp9", 73},    {"kpenter", 284}, {"kpplus", 78}, {"kpminus", 74},
    {"kpstar", 55}, {"kpslash", 309}, {"colon", 40}, {"hash", 4},
};

/// Decimal integer of the whole word; false if it is not one.
bool parseInt(const std::string& s, long long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  v = std::strtoll(s.c_str(), &end, 10);
  return errno == 0 && end && *end == 0;
}

/// Splits at blanks; a double-quoted word keeps its blanks (quotes included) and \" inside it.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
    if (i >= line.size()) break;
    size_t start = i;
    if (line[i] == '"') {
      i++;
      while (i < line.size() && line[i] != '"') i += line[i] == '\\' && i + 1 < line.size() ? 2 : 1;
      if (i < line.size()) i++;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') i++;
    }
    w.push_back(line.substr(start, i - start));
  }
  return w;
}

/// The line up to a '#' that stands outside double quotes.
std::string stripComment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); i++) {
    if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) quoted = !quoted;
    if (line[i] == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

/// Text of a double-quoted word with \" and \\ undone; false if it is not quoted.
bool unquote(const std::string& w, std::string& out) {
  if (w.size() < 2 || w.front() != '"' || w.back() != '"') return false;
  out.clear();
  for (size_t i = 1; i + 1 < w.size(); i++) {
    if (w[i] == '\\' && i + 2 < w.size()) i++;
    out += w[i];
  }
  return true;
}

/// Shows a value in messages.
std::string show(const StateValue* v) {
  if (!v) return "(nothing)";
  return v->toJson();
}

}  // namespace

/// Looks the name up in the table, or reads sc:N.
int keyIndexOfName(const std::string& name) {
  if (name.rfind("sc:", 0) == 0) {
    long long v;
    if (parseInt(name.substr(3), v) && v >= 0 && v < 512) return static_cast<int>(v);
    return -1;
  }
  for (const KeyName& k : KEY_NAMES)
    if (name == k.name) return k.index;
  return -1;
}

/// Installs the headless platform.
Driver::Driver() { setPlatform(&m_platform); }

/// Deletes the game object and restores the default platform.
Driver::~Driver() {
  if (m_bStarted) WndProc::destroy();
  setPlatform(nullptr);
}

/// The create message, then the first size message.
void Driver::ensureGame() {
  if (m_bStarted) return;
  m_bStarted = true;
  CommandLine cl;
  cl.iWidth = m_iWidth;
  cl.iHeight = m_iHeight;
  WndProc::create(cl);
  WndProc::size(m_iWidth, m_iHeight);
}

/// The window thread's order: a pending paint first, then the tick (worker or timer 1), then 1 ms.
void Driver::advance(int ms) {
  for (int i = 0; i < ms; i++) {
    if (m_platform.m_bDestroyed) {
      m_platform.m_now++;
      continue;
    }
    if (m_platform.m_bPaintPending) paintNow();
    if (m_platform.m_bTimer1) {
      if (WndProc::timer1()) m_platform.m_bTimer1 = false;
    } else {
      WndProc::execThreadStep();
    }
    m_platform.m_now++;
  }
}

/// Paint message.
void Driver::paintNow() {
  m_platform.m_bPaintPending = false;
  WndProc::paint(false);
}

/// The game's state and the driver's fields time, closed and box.
StateValue Driver::state() {
  ensureGame();
  StateValue s = StateDump::build(*g_mcp);
  s.set("time", StateValue::num(static_cast<int64_t>(m_platform.m_now)));
  s.set("closed", StateValue::num(m_platform.m_bDestroyed ? 1 : 0));
  s.set("box", StateValue::str(m_platform.m_sLastBox));
  return s;
}

/// Runs line after line; a script error stops, a failed expect is remembered.
int Driver::run(std::istream& in, const std::string& name) {
  m_sName = name;
  std::string line;
  int n = 0;
  int result = 0;
  while (std::getline(in, line)) {
    n++;
    int r = runLine(line, n);
    if (r == 2) return 2;
    if (r == 1) result = 1;  // the script goes on, so that every failing expect is reported
  }
  return result;
}

/// Parses one line and carries it out.
int Driver::runLine(const std::string& raw, int lineNo) {
  std::string line = raw;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  auto fail = [&](const std::string& msg) {
    std::fprintf(stderr, "%s:%d: %s\n", m_sName.c_str(), lineNo, msg.c_str());
    return 2;
  };
  // type: the rest of the line is the text
  {
    size_t i = line.find_first_not_of(" \t");
    if (i != std::string::npos && line.compare(i, 4, "type") == 0 &&
        (i + 4 == line.size() || line[i + 4] == ' ' || line[i + 4] == '\t')) {
      std::string text = i + 5 <= line.size() ? line.substr(i + 5) : "";
      ensureGame();
      if (!m_platform.m_bEntryOpen || !g_mcp->m_pEdit) return fail("type: no text entry is open");
      g_mcp->m_pEdit->insertUtf8(text);
      g_mcp->imeReturn();
      return 0;
    }
  }
  std::vector<std::string> w = words(stripComment(line));
  if (w.empty()) return 0;
  const std::string& cmd = w[0];
  auto num = [&](size_t k, long long& v, long long lo, long long hi) {
    return k < w.size() && parseInt(w[k], v) && v >= lo && v <= hi;
  };
  long long a = 0, b = 0;
  if (cmd == "size") {
    if (w.size() != 3 || !num(1, a, 1, 16384) || !num(2, b, 1, 16384)) return fail("size: expected W H");
    m_iWidth = static_cast<int>(a);
    m_iHeight = static_cast<int>(b);
    if (m_bStarted) WndProc::size(m_iWidth, m_iHeight);
    return 0;
  }
  if (cmd == "seed") {
    if (w.size() != 2 || !num(1, a, INT_MIN, INT_MAX)) return fail("seed: expected a number");
    m_platform.m_iSeed = static_cast<int32_t>(a);
    return 0;
  }
  if (cmd == "restart") {
    // The program ends and starts again in the same folder: a new game object boots from the save slots.
    if (w.size() != 1) return fail("restart: expected no argument");
    if (m_bStarted) WndProc::destroy();
    m_bStarted = false;
    m_platform.m_bDestroyed = false;
    m_platform.m_bPaintPending = false;
    m_platform.m_bTimer1 = false;
    m_platform.m_bEntryOpen = false;
    m_platform.m_sLastBox.clear();
    ensureGame();
    return 0;
  }
  if (cmd == "truncate" || cmd == "poke") {
    // Damages a file of the working folder: cut to BYTES, or byte OFFSET set to VALUE.
    bool cut = cmd == "truncate";
    if (w.size() != (cut ? 3u : 4u) || !num(2, a, 0, INT_MAX) || (!cut && !num(3, b, -128, 255)))
      return fail(cmd + (cut ? ": expected FILE BYTES" : ": expected FILE OFFSET VALUE"));
    std::ifstream in(w[1], std::ios::binary);
    if (!in) return fail(cmd + ": cannot read " + w[1]);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    if (cut) {
      if (static_cast<size_t>(a) < bytes.size()) bytes.resize(static_cast<size_t>(a));
    } else {
      if (static_cast<size_t>(a) >= bytes.size()) return fail("poke: offset beyond the end of " + w[1]);
      bytes[static_cast<size_t>(a)] = static_cast<char>(b);
    }
    std::ofstream out(w[1], std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) return fail(cmd + ": cannot write " + w[1]);
    return 0;
  }
  if (cmd == "wait") {
    if (w.size() != 2 || !num(1, a, 0, INT_MAX)) return fail("wait: expected MS");
    ensureGame();
    advance(static_cast<int>(a));
    return 0;
  }
  if (cmd == "press" || cmd == "down" || cmd == "up") {
    if (w.size() < 2 || w.size() > (cmd == "press" ? 3u : 2u))
      return fail(cmd + ": expected KEY" + (cmd == "press" ? " [MS]" : ""));
    int k = keyIndexOfName(w[1]);
    if (k < 0) return fail(cmd + ": unknown key " + w[1]);
    long long hold = 40;
    if (w.size() == 3 && !num(2, hold, 0, INT_MAX)) return fail("press: bad MS " + w[2]);
    ensureGame();
    if (cmd != "up") WndProc::keyDown(k);
    if (cmd == "press") {
      advance(static_cast<int>(hold));
      WndProc::keyUp(k);
      advance(40);
    }
    if (cmd == "up") WndProc::keyUp(k);
    return 0;
  }
  if (cmd == "move" || cmd == "click") {
    if (w.size() < 3 || w.size() > (cmd == "click" ? 4u : 3u) || !num(1, a, 0, 65535) || !num(2, b, 0, 65535))
      return fail(cmd + ": expected X Y" + (cmd == "click" ? " [L|R|M]" : ""));
    int which = 0;
    if (w.size() == 4) {
      if (w[3] == "L")
        which = 0;
      else if (w[3] == "R")
        which = 1;
      else if (w[3] == "M")
        which = 2;
      else
        return fail("click: button must be L, R or M");
    }
    ensureGame();
    m_iMouseX = static_cast<int>(a);
    m_iMouseY = static_cast<int>(b);
    WndProc::mouseMove(m_iMouseX, m_iMouseY, m_bLeft, m_bRight, m_bMiddle);
    if (cmd == "click") {
      bool* held = which == 0 ? &m_bLeft : which == 1 ? &m_bRight : &m_bMiddle;
      *held = true;
      WndProc::button(which, true);
      advance(40);
      *held = false;
      WndProc::button(which, false);
      advance(40);
    }
    return 0;
  }
  if (cmd == "button") {
    if (w.size() != 3 || (w[1] != "L" && w[1] != "R" && w[1] != "M") || (w[2] != "down" && w[2] != "up"))
      return fail("button: expected L|R|M down|up");
    ensureGame();
    int which = w[1] == "L" ? 0 : w[1] == "R" ? 1 : 2;
    bool down = w[2] == "down";
    (which == 0 ? m_bLeft : which == 1 ? m_bRight : m_bMiddle) = down;
    WndProc::button(which, down);
    return 0;
  }
  if (cmd == "wheel") {
    if (w.size() != 2 || !num(1, a, -100000, 100000)) return fail("wheel: expected N");
    ensureGame();
    for (long long i = 0; i < (a < 0 ? -a : a); i++) WndProc::wheel(a > 0 ? 120 : -120);
    return 0;
  }
  if (cmd == "shot") {
    if (w.size() != 2) return fail("shot: expected FILE");
    ensureGame();
    paintNow();
    std::string err;
    if (!writePng(w[1], err)) return fail("shot: " + err);
    return 0;
  }
  if (cmd == "dump") {
    if (w.size() != 2) return fail("dump: expected FILE or -");
    std::string json = state().toJson() + "\n";
    if (w[1] == "-") {
      std::fputs(json.c_str(), stdout);
      std::fflush(stdout);
    } else {
      std::ofstream f(w[1], std::ios::binary);
      if (!f) return fail("dump: cannot write " + w[1]);
      f << json;
    }
    return 0;
  }
  if (cmd == "expect") {
    if (w.size() != 4) return fail("expect: expected PATH OP VALUE");
    const std::string& op = w[2];
    if (op != "==" && op != "!=" && op != "<" && op != "<=" && op != ">" && op != ">=")
      return fail("expect: unknown operator " + op);
    std::string text;
    long long number = 0;
    bool isText = unquote(w[3], text);
    if (!isText && !parseInt(w[3], number)) return fail("expect: VALUE must be a number or a quoted text");
    StateValue s = state();
    const StateValue* v = s.find(w[1]);
    int c = 0;
    bool comparable = v && (isText ? v->kind == StateValue::Kind::Text : v->kind == StateValue::Kind::Number);
    if (comparable) {
      if (isText)
        c = v->text < text ? -1 : v->text > text ? 1 : 0;
      else
        c = v->number < number ? -1 : v->number > number ? 1 : 0;
    }
    bool ok = comparable && ((op == "==" && c == 0) || (op == "!=" && c != 0) || (op == "<" && c < 0) ||
                             (op == "<=" && c <= 0) || (op == ">" && c > 0) || (op == ">=" && c >= 0));
    if (!ok) {
      std::fprintf(stderr, "%s:%d: expect %s %s %s failed: the value is %s\n", m_sName.c_str(), lineNo, w[1].c_str(),
                   op.c_str(), w[3].c_str(), show(v).c_str());
      return 1;
    }
    return 0;
  }
  return fail("unknown command " + cmd);
}
