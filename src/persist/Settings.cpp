/** @file Settings.cpp  Reading ensen.ini with inih and writing it back. */
#include "persist/Settings.h"

#include <ini.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "persist/Connector.h"

namespace {

// Turns INI text into a Settings value and back, and picks which autosave file is replaced next
// and when one is due. load hands the whole file to parse, where inih calls onValue for each pair;
// the values start as defaults, so a rejected one leaves its default standing. The write stamps
// are a running count, not clock times: stamp raises them, nextAutosave looks for the lowest, and
// a new stamp outlasts the program only once save has run.
constexpr const char* kFiles[Settings::FILES] = {"savedata_256.bin", "autosave_1.bin", "autosave_2.bin",
                                                 "autosave_3.bin"};
// The position is the Interval value, so the order must match that enum.
constexpr const char* kIntervals[] = {"monthly", "quarterly", "yearly", "off"};

struct ParseState {
  Settings s;
  const std::string* file;
};

void note(const ParseState& p, const std::string& what) {
  std::fprintf(stderr, "%s: %s (passed over)\n", p.file->c_str(), what.c_str());
}

/// One name = value line of the INI text.
int onValue(void* user, const char* section, const char* name, const char* value) {
  auto& p = *static_cast<ParseState*>(user);
  const std::string sec = section, key = name, val = value;
  if (sec == "autosave" && key == "interval") {
    for (int k = 0; k < 4; k++)
      if (val == kIntervals[k]) {
        p.s.interval = k;
        return 1;
      }
    note(p, "interval " + val);
    return 1;
  }
  if (sec == "written") {
    for (int k = 0; k < Settings::FILES; k++) {
      if (key != kFiles[k]) continue;
      char* end = nullptr;
      errno = 0;
      long long n = std::strtoll(value, &end, 10);
      // Refuses overflow, a value with no digits, trailing characters ("12x") and negatives; the
      // stamp then stays 0.
      if (errno != 0 || end == value || *end != 0 || n < 0) {
        note(p, key + " = " + val);
      } else {
        p.s.written[k] = n;
      }
      return 1;
    }
  }
  note(p, "[" + sec + "] " + key);
  // Nonzero even for an unknown key, because inih counts 0 as an error and parse would report the
  // line a second time.
  return 1;
}

}  // namespace

const char* Settings::fileName(int k) { return k >= 0 && k < FILES ? kFiles[k] : ""; }

Settings Settings::parse(const std::string& text, const std::string& file) {
  ParseState p{Settings(), &file};
  int line = ini_parse_string(text.c_str(), onValue, &p);
  if (line > 0) std::fprintf(stderr, "%s:%d: not an INI line (passed over)\n", file.c_str(), line);
  return p.s;
}

Settings Settings::load(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Settings();
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), file);
}

std::string Settings::toText() const {
  std::string s = "; 沿線箱庭物語\n[autosave]\ninterval = ";
  s += kIntervals[interval >= 0 && interval < 4 ? interval : 0];
  s += "\n[written]\n";
  for (int k = 0; k < FILES; k++)
    if (written[k] > 0) s += std::string(kFiles[k]) + " = " + std::to_string(written[k]) + "\n";
  return s;
}

bool Settings::save(const std::string& file) const {
  DataOutputStream out = Connector::openFileOutputStream(file);
  const std::string text = toText();
  out.write(reinterpret_cast<const int8_t*>(text.data()), static_cast<int>(text.size()));
  return out.close();
}

int Settings::nextAutosave() const {
  // Starts at 1 so the player's save is never chosen; on a tie the lower number wins: {9, 4, 0, 0}
  // gives 2.
  int best = 1;
  for (int k = 2; k < FILES; k++)
    if (written[k] < written[best]) best = k;
  return best;
}

void Settings::stamp(int k) {
  // The maximum includes file k itself: with {5, 3, 0, 4}, stamp(2) writes 6.
  int64_t top = 0;
  for (int64_t w : written) top = w > top ? w : top;
  written[k] = top + 1;
}

bool Settings::isDue(int m) const {
  switch (interval) {
    case MONTHLY:
      return true;
    case QUARTERLY:
      return m % 3 == 0;
    case YEARLY:
      return m == 3;  // the fiscal year closes with March
    default:
      return false;
  }
}
