/** @file Driver.cpp  Script commands of the headless driver and the virtual-time loop. */
#include "platform/headless/Driver.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include <sys/resource.h>

#include <csignal>
#include <cstring>

#include "platform/ViewerSocket.h"
#include "platform/headless/OffscreenGL.h"
#include "shell/CommandLine.h"
#include "shell/MainCanvas.h"
#include "shell/WndProc.h"
#include "view3d/SceneCapture.h"

namespace {

/// Key names of the scripts and their key-table indexes.
struct KeyName {
  const char* name;
  // The number handed to WndProc::keyDown and keyUp. Keys without a name here can still be reached
  // as sc:N.
  int index;
};
constexpr KeyName KEY_NAMES[] = {
    {"up", 328},    {"down", 336},    {"left", 331}, {"right", 333}, {"enter", 28},    {"z", 44},      {"x", 45},
    {"esc", 1},     {"space", 57},    {"shift", 42}, {"f1", 59},     {"f2", 60},       {"f3", 61},     {"f4", 62},
    {"f5", 63},     {"f6", 64},       {"f7", 65},    {"f8", 66},     {"f9", 67},       {"f10", 68},    {"f11", 87},
    {"f12", 88},    {"kp0", 82},      {"kp1", 79},   {"kp2", 80},    {"kp3", 81},      {"kp4", 75},    {"kp5", 76},
    {"kp6", 77},    {"kp7", 71},      {"kp8", 72},   {"kp9", 73},    {"kpenter", 284}, {"kpplus", 78}, {"kpminus", 74},
    {"kpstar", 55}, {"kpslash", 309}, {"colon", 40}, {"hash", 4},
    // The top-row digits.
    {"1", 2}, {"2", 3}, {"3", 4}, {"4", 5}, {"5", 6}, {"6", 7}, {"7", 8}, {"8", 9}, {"9", 10}, {"0", 11},
};

/// Decimal integer of the whole word; false if it is not one.
bool parseInt(const std::string& s, long long& v) {
  // Without this test an empty word would pass as 0, since strtoll stops at once on the
  // terminating zero.
  if (s.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so a stale value would reject
  // a good number.
  errno = 0;
  v = std::strtoll(s.c_str(), &end, 10);
  // The number must reach the end of the word: "12x" stops at the x and is refused, as is a value
  // too large for long long. v has been overwritten even when the result is false.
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
    // A quote opens a quoted word only at the word's start; a"b c" still splits at the blank.
    if (line[i] == '"') {
      i++;
      while (i < line.size() && line[i] != '"') i += line[i] == '\\' && i + 1 < line.size() ? 2 : 1;
      // Steps past the closing quote, which ends the word even if no blank follows: "a"b gives the
      // two words "a" and b. If the quote is missing, the word runs to the end of the line.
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
    // No blank is needed before the sign: wait 5#x is read as wait 5.
    if (line[i] == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

/// Text of a double-quoted word with \" and \\ undone; false if it is not quoted.
bool unquote(const std::string& w, std::string& out) {
  // The length test comes first because a lone quote character is both front and back of its word.
  if (w.size() < 2 || w.front() != '"' || w.back() != '"') return false;
  out.clear();
  for (size_t i = 1; i + 1 < w.size(); i++) {
    // Drops the backslash and takes the next character as it is, so "a\"b" yields a"b and \n
    // yields a plain n. The bound keeps the closing quote out of the text.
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
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  if (name.rfind("sc:", 0) == 0) {
    long long v;
    // Indexes 0 to 511 are accepted: sc:28 gives the same key as enter, while sc:512 gives -1.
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
  // Comes after destroy so that the game shuts down with this platform still installed. The
  // platform is a member of the driver and must not stay installed once the driver is gone.
  setPlatform(nullptr);
}

/// The create message, then the first size message.
void Driver::ensureGame() {
  if (m_bStarted) return;
  m_bStarted = true;
  // The command line of `args` as the game reads its own (the program name first); -w and -h give the
  // client size.
  CommandLine cl = parseCommandLine("ensen " + m_sArgs);
  if (cl.bW) m_iWidth = cl.width();
  if (cl.bH) m_iHeight = cl.height();
  cl.iWidth = m_iWidth;
  cl.iHeight = m_iHeight;
  if (!m_sLoad.empty()) std::snprintf(cl.sLoad, sizeof cl.sLoad, "%s", m_sLoad.c_str());
  WndProc::create(cl);
  bindOpenGL();
  WndProc::size(m_iWidth, m_iHeight);
}

/// The create and size messages' OpenGL part: the shared context with a pbuffer of the client size.
void Driver::bindOpenGL() {
  if (!g_mcp) return;
  m_bGL = m_bOpenGL && OffscreenGL::get().makeCurrent(m_iWidth, m_iHeight);
  g_mcp->m_gl.setActive(m_bGL);
  g_mcp->m_gl.setSwapper([this] {
    if (m_bGL) m_glPicture = OffscreenGL::get().readPixels();
  });
}

/// The window thread's order: a pending paint first, then the tick (worker or timer 1), then 1 ms.
void Driver::advance(int ms) {
  // One round is one virtual millisecond; with ms 0 not even a pending paint is carried out.
  for (int i = 0; i < ms; i++) {
    // After the game has closed its window the clock still runs, so a wait ends normally and the
    // time field stays right, but the game gets no more calls.
    if (m_platform.m_bDestroyed) {
      m_platform.m_now++;
      continue;
    }
    if (m_platform.m_bPaintPending) paintNow();
    // A round runs either timer 1 or one worker step. When timer1 returns true the flag drops and
    // the worker takes over from the next millisecond, as the desktop program restarts its worker
    // thread at that point.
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
  const int used = WndProc::paint(m_bGL);
  if (used >= 0) m_bLastPaintGL = used == 1;
}

/// The scene of a 3D frame painted now with the capture on.
bool Driver::writeGltf(const std::string& file, std::string& error) {
  if (!m_bGL) {
    error = "no OpenGL context";
    return false;
  }
  if (!g_mcp || g_mcp->m_iState != 17 || (g_mcp->m_sba[5] & 7) < 2) {
    error = "no 3D view is shown";
    return false;
  }
  SceneCapture capture;
  g_mcp->m_pCapture = &capture;
  paintNow();
  g_mcp->m_pCapture = nullptr;
  return capture.writeGltf(file, error);
}

/// The game's state and the driver's fields time, closed and box.
StateValue Driver::state() {
  ensureGame();
  StateValue s = StateDump::build(*g_mcp);
  s.set("time", StateValue::num(static_cast<int64_t>(m_platform.m_now)));
  s.set("closed", StateValue::num(m_platform.m_bDestroyed ? 1 : 0));
  s.set("box", StateValue::str(m_platform.m_sLastBox));
  StateValue gl = StateValue::object();
  gl.set("renderer", StateValue::str(m_bGL ? OffscreenGL::renderer() : ""));
  gl.set("version", StateValue::str(m_bGL ? OffscreenGL::version() : ""));
  s.set("gl", gl);
  return s;
}

/// Runs line after line; a script error stops, a failed expect is remembered.
int Driver::run(std::istream& in, const std::string& name) {
  m_sName = name;
  std::string line;
  int n = 0;
  int result = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the numbers in messages match the script file.
    n++;
    int r = runLine(line, n);
    // A script error ends the run at once and outranks failed expects seen before it.
    if (r == 2) return 2;
    if (r == 1) result = 1;  // the script goes on, so that every failing expect is reported
  }
  return result;
}

/// Splits the line into its command and checked arguments; a bad line carries its script error.
ScriptLine parseScriptLine(const std::string& raw) {
  ScriptLine l;
  std::string line = raw;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  auto fail = [&](const std::string& msg) {
    l.cmd = ScriptLine::Cmd::None;
    l.error = msg;
    return l;
  };
  // type, copydata and args: the rest of the line is the text
  {
    size_t i = line.find_first_not_of(" \t");
    for (auto [name, cmd] : {std::pair{std::string("type"), ScriptLine::Cmd::Type},
                             std::pair{std::string("copydata"), ScriptLine::Cmd::CopyData},
                             std::pair{std::string("args"), ScriptLine::Cmd::Args}}) {
      size_t n = name.size();
      if (i != std::string::npos && line.compare(i, n, name) == 0 &&
          (i + n == line.size() || line[i + n] == ' ' || line[i + n] == '\t')) {
        l.cmd = cmd;
        l.text = i + n + 1 <= line.size() ? line.substr(i + n + 1) : "";
        return l;
      }
    }
  }
  std::vector<std::string> w = words(stripComment(line));
  if (w.empty()) return l;
  const std::string& cmd = w[0];
  auto num = [&](size_t k, long long& v, long long lo, long long hi) {
    return k < w.size() && parseInt(w[k], v) && v >= lo && v <= hi;
  };
  if (cmd == "size") {
    if (w.size() != 3 || !num(1, l.a, 1, 16384) || !num(2, l.b, 1, 16384)) return fail("size: expected W H");
    l.cmd = ScriptLine::Cmd::Size;
    return l;
  }
  if (cmd == "seed") {
    if (w.size() != 2 || !num(1, l.a, INT_MIN, INT_MAX)) return fail("seed: expected a number");
    l.cmd = ScriptLine::Cmd::Seed;
    return l;
  }
  if (cmd == "restart") {
    // The program ends and starts again in the same folder: a new game object boots from the save slots.
    if (w.size() != 1) return fail("restart: expected no argument");
    l.cmd = ScriptLine::Cmd::Restart;
    return l;
  }
  if (cmd == "truncate" || cmd == "poke") {
    // Damages a file of the working folder: cut to BYTES, or byte OFFSET set to VALUE.
    bool cut = cmd == "truncate";
    if (w.size() != (cut ? 3u : 4u) || !num(2, l.a, 0, INT_MAX) || (!cut && !num(3, l.b, -128, 255)))
      return fail(cmd + (cut ? ": expected FILE BYTES" : ": expected FILE OFFSET VALUE"));
    l.cmd = cut ? ScriptLine::Cmd::Truncate : ScriptLine::Cmd::Poke;
    l.text = w[1];
    return l;
  }
  if (cmd == "load" || cmd == "history") {
    // load: the program starts again with a save file (ensen --load FILE); history: the history as CSV.
    if (w.size() != 2) return fail(cmd + ": expected FILE");
    l.text = w[1];
    l.cmd = cmd == "load" ? ScriptLine::Cmd::Load : ScriptLine::Cmd::History;
    return l;
  }
  if (cmd == "graph") {
    // One chart of the graph window as a PNG of the window.
    if (w.size() != 3) return fail("graph: expected NAME FILE");
    l.name = w[1];
    l.text = w[2];
    l.cmd = ScriptLine::Cmd::Graph;
    return l;
  }
  if (cmd == "diskfull") {
    // Files stop growing (a write fails as on a full disk) or grow again.
    if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) return fail("diskfull: expected on or off");
    l.down = w[1] == "on";
    l.cmd = ScriptLine::Cmd::DiskFull;
    return l;
  }
  if (cmd == "include") {
    // The lines of another script file, run in place.
    if (w.size() != 2) return fail("include: expected FILE");
    l.text = w[1];
    l.cmd = ScriptLine::Cmd::Include;
    return l;
  }
  if (cmd == "wait") {
    if (w.size() != 2 || !num(1, l.a, 0, INT_MAX)) return fail("wait: expected MS");
    l.cmd = ScriptLine::Cmd::Wait;
    return l;
  }
  if (cmd == "press" || cmd == "down" || cmd == "up") {
    if (w.size() < 2 || w.size() > (cmd == "press" ? 3u : 2u))
      return fail(cmd + ": expected KEY" + (cmd == "press" ? " [MS]" : ""));
    l.key = keyIndexOfName(w[1]);
    if (l.key < 0) return fail(cmd + ": unknown key " + w[1]);
    l.a = 40;
    if (w.size() == 3 && !num(2, l.a, 0, INT_MAX)) return fail("press: bad MS " + w[2]);
    l.cmd = cmd == "press" ? ScriptLine::Cmd::Press : cmd == "down" ? ScriptLine::Cmd::Down : ScriptLine::Cmd::Up;
    return l;
  }
  if (cmd == "move" || cmd == "click") {
    if (w.size() < 3 || w.size() > (cmd == "click" ? 4u : 3u) || !num(1, l.a, 0, 65535) || !num(2, l.b, 0, 65535))
      return fail(cmd + ": expected X Y" + (cmd == "click" ? " [L|R|M]" : ""));
    if (w.size() == 4) {
      if (w[3] == "L")
        l.button = 0;
      else if (w[3] == "R")
        l.button = 1;
      else if (w[3] == "M")
        l.button = 2;
      else
        return fail("click: button must be L, R or M");
    }
    l.cmd = cmd == "move" ? ScriptLine::Cmd::Move : ScriptLine::Cmd::Click;
    return l;
  }
  if (cmd == "button") {
    if (w.size() != 3 || (w[1] != "L" && w[1] != "R" && w[1] != "M") || (w[2] != "down" && w[2] != "up"))
      return fail("button: expected L|R|M down|up");
    l.button = w[1] == "L" ? 0 : w[1] == "R" ? 1 : 2;
    l.down = w[2] == "down";
    l.cmd = ScriptLine::Cmd::Button;
    return l;
  }
  if (cmd == "wheel") {
    if (w.size() != 2 || !num(1, l.a, -100000, 100000)) return fail("wheel: expected N");
    l.cmd = ScriptLine::Cmd::Wheel;
    return l;
  }
  if (cmd == "gltf") {
    if (w.size() != 2) return fail("gltf: expected FILE");
    l.text = w[1];
    l.cmd = ScriptLine::Cmd::Gltf;
    return l;
  }
  if (cmd == "shot" || cmd == "dump") {
    if (w.size() != 2) return fail(cmd == "shot" ? "shot: expected FILE" : "dump: expected FILE or -");
    l.text = w[1];
    l.cmd = cmd == "shot" ? ScriptLine::Cmd::Shot : ScriptLine::Cmd::Dump;
    return l;
  }
  if (cmd == "expect") {
    if (w.size() != 4) return fail("expect: expected PATH OP VALUE");
    const std::string& op = w[2];
    if (op != "==" && op != "!=" && op != "<" && op != "<=" && op != ">" && op != ">=")
      return fail("expect: unknown operator " + op);
    l.isText = unquote(w[3], l.textValue);
    if (!l.isText && !parseInt(w[3], l.a)) return fail("expect: VALUE must be a number or a quoted text");
    l.value = w[3];
    l.text = w[1];
    l.op = op;
    l.cmd = ScriptLine::Cmd::Expect;
    return l;
  }
  return fail("unknown command " + cmd);
}

/// Whether the state value v compares with the expected value of an expect line as its operator says.
bool expectHolds(const StateValue* v, const ScriptLine& l) {
  // A path that finds nothing, or a value of the other kind, fails with every operator, !=
  // included.
  bool comparable = v && (l.isText ? v->kind == StateValue::Kind::Text : v->kind == StateValue::Kind::Number);
  if (!comparable) return false;
  // Reduces both kinds to -1, 0 or 1, so one operator test serves both. Texts compare character by
  // character, which puts "10" before "9".
  int c = 0;
  if (l.isText)
    c = v->text < l.textValue ? -1 : v->text > l.textValue ? 1 : 0;
  else
    c = v->number < l.a ? -1 : v->number > l.a ? 1 : 0;
  const std::string& op = l.op;
  return (op == "==" && c == 0) || (op == "!=" && c != 0) || (op == "<" && c < 0) || (op == "<=" && c <= 0) ||
         (op == ">" && c > 0) || (op == ">=" && c >= 0);
}

/// Reads one line and carries it out.
int Driver::runLine(const std::string& raw, int lineNo) {
  ScriptLine l = parseScriptLine(raw);
  auto fail = [&](const std::string& msg) {
    std::fprintf(stderr, "%s:%d: %s\n", m_sName.c_str(), lineNo, msg.c_str());
    return 2;
  };
  if (!l.error.empty()) return fail(l.error);
  using Cmd = ScriptLine::Cmd;
  switch (l.cmd) {
    case Cmd::None:
      return 0;
    case Cmd::Type:
      ensureGame();
      if (!m_platform.m_bEntryOpen || !g_mcp->m_pEdit) return fail("type: no text entry is open");
      g_mcp->m_pEdit->insertUtf8(l.text);
      g_mcp->imeReturn();
      return 0;
    case Cmd::CopyData: {
      // what the window thread does with a datagram of the viewer socket
      ensureGame();
      std::optional<std::string> payload = ViewerSocket::payloadOf(l.text.data(), l.text.size());
      if (payload) WndProc::copyData(payload->c_str());
      return 0;
    }
    case Cmd::Args:
      if (m_bStarted)
        return fail("args: the game has already started (args must come before every line that needs it)");
      m_sArgs = l.text;
      return 0;
    case Cmd::Gltf: {
      ensureGame();
      std::string err;
      if (!writeGltf(l.text, err)) return fail("gltf: " + err);
      return 0;
    }
    case Cmd::Size:
      m_iWidth = static_cast<int>(l.a);
      m_iHeight = static_cast<int>(l.b);
      if (m_bStarted) {
        bindOpenGL();
        WndProc::size(m_iWidth, m_iHeight);
      }
      return 0;
    case Cmd::Seed:
      m_platform.m_iSeed = static_cast<int32_t>(l.a);
      return 0;
    case Cmd::Include: {
      constexpr int MAX_DEPTH = 16;
      if (m_iIncludeDepth >= MAX_DEPTH) return fail("include: more than 16 files open (an include loop?)");
      std::filesystem::path file(l.text);
      if (file.is_relative() && !m_sDir.empty()) file = std::filesystem::path(m_sDir) / file;
      std::ifstream in(file);
      if (!in) return fail("include: cannot read " + l.text);
      const std::string name = m_sName, dir = m_sDir;
      m_sName = file.string();
      m_sDir = file.parent_path().string();
      m_iIncludeDepth++;
      const int r = run(in, m_sName);
      m_iIncludeDepth--;
      m_sName = name;
      m_sDir = dir;
      return r;
    }
    case Cmd::Restart:
      restartGame("");
      return 0;
    case Cmd::Load:
      restartGame(l.text);
      return 0;
    case Cmd::History: {
      ensureGame();
      std::ofstream f(l.text, std::ios::binary);
      f << g_mcp->m_history.toCsv();
      if (!f) return fail("history: cannot write " + l.text);
      return 0;
    }
    case Cmd::Graph: {
      const int chart = MainCanvas::findGraphChart(l.name);
      if (chart < 0) return fail("graph: unknown chart " + l.name);
      ensureGame();
      std::string err;
      if (!writeGraphPng(chart, l.text, err)) return fail("graph: " + err);
      return 0;
    }
    case Cmd::DiskFull: {
      // The file-size limit of the process: 0 lets no file grow; the write fails with EFBIG instead of a signal.
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit lim{};
      getrlimit(RLIMIT_FSIZE, &lim);
      if (l.down && !m_bDiskFull) {
        m_lFileLimit = static_cast<long long>(lim.rlim_cur);
        lim.rlim_cur = 0;
      } else if (!l.down && m_bDiskFull) {
        lim.rlim_cur = static_cast<rlim_t>(m_lFileLimit);
      }
      if (setrlimit(RLIMIT_FSIZE, &lim) != 0) return fail(std::string("diskfull: ") + std::strerror(errno));
      m_bDiskFull = l.down;
      return 0;
    }
    case Cmd::Truncate:
    case Cmd::Poke: {
      const bool cut = l.cmd == Cmd::Truncate;
      const std::string name = cut ? "truncate" : "poke";
      std::ifstream in(l.text, std::ios::binary);
      if (!in) return fail(name + ": cannot read " + l.text);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      in.close();
      if (cut) {
        if (static_cast<size_t>(l.a) < bytes.size()) bytes.resize(static_cast<size_t>(l.a));
      } else {
        if (static_cast<size_t>(l.a) >= bytes.size()) return fail("poke: offset beyond the end of " + l.text);
        bytes[static_cast<size_t>(l.a)] = static_cast<char>(l.b);
      }
      std::ofstream out(l.text, std::ios::binary | std::ios::trunc);
      out << bytes;
      if (!out) return fail(name + ": cannot write " + l.text);
      return 0;
    }
    case Cmd::Wait:
      ensureGame();
      advance(static_cast<int>(l.a));
      return 0;
    case Cmd::Press:
      ensureGame();
      WndProc::keyDown(l.key);
      advance(static_cast<int>(l.a));
      WndProc::keyUp(l.key);
      advance(40);
      return 0;
    case Cmd::Down:
      ensureGame();
      WndProc::keyDown(l.key);
      return 0;
    case Cmd::Up:
      ensureGame();
      WndProc::keyUp(l.key);
      return 0;
    case Cmd::Move:
    case Cmd::Click: {
      ensureGame();
      m_iMouseX = static_cast<int>(l.a);
      m_iMouseY = static_cast<int>(l.b);
      WndProc::mouseMove(m_iMouseX, m_iMouseY, m_bLeft, m_bRight, m_bMiddle);
      if (l.cmd == Cmd::Click) {
        bool* held = l.button == 0 ? &m_bLeft : l.button == 1 ? &m_bRight : &m_bMiddle;
        *held = true;
        WndProc::button(l.button, true);
        advance(40);
        *held = false;
        WndProc::button(l.button, false);
        advance(40);
      }
      return 0;
    }
    case Cmd::Button:
      ensureGame();
      (l.button == 0 ? m_bLeft : l.button == 1 ? m_bRight : m_bMiddle) = l.down;
      WndProc::button(l.button, l.down);
      return 0;
    case Cmd::Wheel:
      ensureGame();
      for (long long i = 0; i < (l.a < 0 ? -l.a : l.a); i++) WndProc::wheel(l.a > 0 ? 120 : -120);
      return 0;
    case Cmd::Shot: {
      ensureGame();
      paintNow();
      std::string err;
      if (!writePng(l.text, err)) return fail("shot: " + err);
      return 0;
    }
    case Cmd::Dump: {
      std::string json = state().toJson() + "\n";
      if (l.text == "-") {
        errno = 0;
        if (std::fputs(json.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
          return fail(std::string("dump: cannot write the standard output: ") + std::strerror(errno ? errno : EIO));
        return 0;
      }
      // The whole text must reach the file: a failed open, write or close is a script error with its reason.
      std::FILE* f = std::fopen(l.text.c_str(), "wb");
      if (f == nullptr) return fail("dump: cannot write " + l.text + ": " + std::strerror(errno));
      errno = 0;
      const bool written = std::fwrite(json.data(), 1, json.size(), f) == json.size();
      const int writeErr = errno;
      errno = 0;
      const bool closed = std::fclose(f) == 0;
      if (!written || !closed)
        return fail("dump: cannot write " + l.text + ": " + std::strerror(!written && writeErr ? writeErr : errno ? errno : EIO));
      return 0;
    }
    case Cmd::Expect: {
      StateValue s = state();
      const StateValue* v = s.find(l.text);
      if (!expectHolds(v, l)) {
        std::fprintf(stderr, "%s:%d: expect %s %s %s failed: the value is %s\n", m_sName.c_str(), lineNo,
                     l.text.c_str(), l.op.c_str(), l.value.c_str(), show(v).c_str());
        return 1;
      }
      return 0;
    }
  }
  return 0;
}

/// Ends the running game and starts a new one in the same folder, continuing loadFile when it is given.
void Driver::restartGame(const std::string& loadFile) {
  if (m_bStarted) WndProc::destroy();
  m_bStarted = false;
  m_platform.m_bDestroyed = false;
  m_platform.m_bPaintPending = false;
  m_platform.m_bTimer1 = false;
  m_platform.m_bEntryOpen = false;
  m_platform.m_sLastBox.clear();
  m_sLoad = loadFile;
  ensureGame();
  m_sLoad.clear();
}
