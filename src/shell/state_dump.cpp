/** @file state_dump.cpp  The state tree, its JSON form, path look-up and the registry of writers. */
#include "shell/state_dump.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "economy/Calendar.h"
#include "shell/MainCanvas.h"

/// Replaces or appends a field.
StateValue& StateValue::set(const std::string& name, StateValue v) {
  for (auto& f : fields)
    if (f.first == name) return f.second = std::move(v);
  fields.emplace_back(name, std::move(v));
  return fields.back().second;
}

/// The field of that name, or null.
const StateValue* StateValue::get(const std::string& name) const {
  if (kind != Kind::Object) return nullptr;
  for (const auto& f : fields)
    if (f.first == name) return &f.second;
  return nullptr;
}

/// Walks names and [index] parts from the root.
const StateValue* StateValue::find(const std::string& path) const {
  const StateValue* v = this;
  size_t i = 0;
  while (v && i < path.size()) {
    if (path[i] == '[') {
      size_t close = path.find(']', i);
      if (close == std::string::npos || v->kind != Kind::Array) return nullptr;
      std::string digits = path.substr(i + 1, close - i - 1);
      if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return nullptr;
      // More digits than any array has elements names nothing (and would not fit a number).
      if (digits.size() > 9) return nullptr;
      size_t n = std::stoul(digits);
      if (n >= v->items.size()) return nullptr;
      v = &v->items[n];
      i = close + 1;
    } else {
      if (path[i] == '.') {
        if (v == this && i == 0) return nullptr;
        i++;
      }
      size_t end = path.find_first_of(".[", i);
      if (end == std::string::npos) end = path.size();
      if (end == i) return nullptr;
      v = v->get(path.substr(i, end - i));
      i = end;
    }
  }
  return v;
}

namespace {
/// JSON string literal of UTF-8 text.
std::string quote(const std::string& s) {
  std::string o = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      o += '\\';
      o += static_cast<char>(c);
    } else if (c < 0x20) {
      char b[8];
      std::snprintf(b, sizeof b, "\\u%04x", c);
      o += b;
    } else {
      o += static_cast<char>(c);
    }
  }
  return o + "\"";
}
}  // namespace

/// Objects one field per line; arrays of plain values on one line.
std::string StateValue::toJson(int indent) const {
  switch (kind) {
    case Kind::Number:
      return std::to_string(number);
    case Kind::Text:
      return quote(text);
    case Kind::Array: {
      bool flat = std::all_of(items.begin(), items.end(),
                              [](const StateValue& v) { return v.kind == Kind::Number || v.kind == Kind::Text; });
      std::string o = "[";
      std::string pad(indent + 2, ' ');
      for (size_t i = 0; i < items.size(); i++) {
        if (i) o += flat ? ", " : ",";
        if (!flat) {
          o += '\n';
          o += pad;
        }
        o += items[i].toJson(indent + 2);
      }
      if (!flat && !items.empty()) {
        o += '\n';
        o.append(static_cast<size_t>(indent), ' ');
      }
      return o + "]";
    }
    case Kind::Object: {
      if (fields.empty()) return "{}";
      std::string o = "{";
      std::string pad(indent + 2, ' ');
      for (size_t i = 0; i < fields.size(); i++) {
        o += i ? ",\n" : "\n";
        o += pad + quote(fields[i].first) + ": " + fields[i].second.toJson(indent + 2);
      }
      return o + "\n" + std::string(indent, ' ') + "}";
    }
  }
  return "null";
}

StateValue StateDump::mapSize(const int16_t* swa) {
  StateValue map;
  map.set("rows", StateValue::num(swa[0]));
  map.set("cols", StateValue::num(swa[1]));
  map.set("mesh", StateValue::num(swa[6]));
  map.set("grid", StateValue::num(swa[7]));
  return map;
}

StateValue StateDump::date(int64_t millis) {
  Calendar c = Calendar::getInstance();
  c.setTimeInMillis(millis);
  StateValue date;
  date.set("year", StateValue::num(c.get(Calendar::YEAR) - 1969));
  date.set("month", StateValue::num(c.get(Calendar::MONTH) + 1));
  date.set("day", StateValue::num(c.get(Calendar::DATE)));
  date.set("hour", StateValue::num(c.get(Calendar::HOUR_OF_DAY)));
  date.set("minute", StateValue::num(c.get(Calendar::MINUTE)));
  return date;
}

namespace {
struct Entry {
  int priority;
  std::string name;
  StateWriter writer;
};
/// The registries, made on first use (registration runs during static initialisation).
std::vector<Entry>& writers() {
  static std::vector<Entry> w;
  return w;
}
std::map<std::string, std::function<int64_t()>>& counts() {
  static std::map<std::string, std::function<int64_t()>> c;
  return c;
}

/// The shell's fields: state, the settings arrays, message, command, company state, map, counts.
void writeShell(const MainCanvas& mc, StateValue& s) {
  s.set("state", StateValue::num(mc.m_iState));
  auto arr = [](const auto& a) { return StateValue::numbers(a.data(), a.data() + a.length()); };
  s.set("sba", arr(mc.m_sba));
  s.set("swa", arr(mc.m_swa));
  s.set("sdwa", arr(mc.m_sdwa));
  s.set("la", arr(mc.m_la));
  s.set("msg", StateValue::str(""));
  s.set("cmd", StateValue::num(mc.m_iCmdNow));
  s.set("capital", StateValue::num(mc.m_iCapitalState));
  s.set("map", StateDump::mapSize(mc.m_swa.data()));
  s.set("ime", StateValue::num(mc.m_b2IME));
  s.set("putchar", StateValue::num(mc.m_iPutChar));
  s.set("mouse", [&] {
    StateValue m;
    m.set("x", StateValue::num(mc.m_iMouseX));
    m.set("y", StateValue::num(mc.m_iMouseY));
    m.set("l", StateValue::num(mc.m_iMouseL));
    m.set("r", StateValue::num(mc.m_iMouseR));
    m.set("wheel", StateValue::num(mc.m_iMouseWheel));
    return m;
  }());
  s.set("keys", StateValue::numbers(mc.m_sbaKey, mc.m_sbaKey + 20));
  StateValue c;
  for (const auto& [name, fn] : counts()) c.set(name, StateValue::num(fn()));
  s.set("counts", c);
}

const bool g_shellRegistered = StateDump::add("shell", writeShell, 0);
}  // namespace

/// Keeps the writer for every later build.
bool StateDump::add(const std::string& name, StateWriter writer, int priority) {
  writers().push_back({priority, name, std::move(writer)});
  return true;
}

/// Keeps the count under its name (a later one of the same name replaces it).
bool StateDump::addCount(const std::string& name, std::function<int64_t()> count) {
  counts()[name] = std::move(count);
  return true;
}

/// Runs every writer in order of priority and name.
StateValue StateDump::build(const MainCanvas& mc) {
  (void)g_shellRegistered;
  std::vector<Entry*> order;
  for (Entry& e : writers()) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
    return a->priority != b->priority ? a->priority < b->priority : a->name < b->name;
  });
  StateValue s;
  for (Entry* e : order) e->writer(mc, s);
  return s;
}
