/** @file script.cpp  Fuzz target: the ensen-cli script parser, and the state paths of its expect lines. */
#include <string>

#include "platform/headless/Driver.h"
#include "shell/state_dump.h"
#include "support/fuzz_support.h"

// Parses each line on its own, so an error in one does not keep later lines from being tried; an
// accepted line must carry values within its command's range. Expect lines all read one game
// state, built on the first call and kept.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The state of a game in play, as expect lines see it.
  static const StateValue state = fuzz::playingGame().state();
  std::string script = fuzz::text(data, size);
  size_t start = 0;
  // The bound includes size(), so the text after the last newline counts as a line even when
  // empty: an "a" and a newline give "a", then "" at start 2, and the loop ends at start 3.
  while (start <= script.size()) {
    size_t end = script.find('\n', start);
    if (end == std::string::npos) end = script.size();
    ScriptLine l = parseScriptLine(script.substr(start, end - start));
    start = end + 1;
    using Cmd = ScriptLine::Cmd;
    if (!l.error.empty()) {
      FUZZ_CHECK(l.cmd == Cmd::None);
      continue;
    }
    switch (l.cmd) {
      case Cmd::Size:
        FUZZ_CHECK(l.a >= 1 && l.a <= 16384 && l.b >= 1 && l.b <= 16384);
        break;
      case Cmd::Press:
      case Cmd::Down:
      case Cmd::Up:
        FUZZ_CHECK(l.key >= 0 && l.key < 512);
        break;
      case Cmd::Move:
      case Cmd::Click:
        FUZZ_CHECK(l.a >= 0 && l.a <= 65535 && l.b >= 0 && l.b <= 65535 && l.button >= 0 && l.button <= 2);
        break;
      case Cmd::Include:
      case Cmd::Load:
      case Cmd::History:
        FUZZ_CHECK(!l.text.empty());
        break;
      case Cmd::Graph:
        FUZZ_CHECK(!l.name.empty() && !l.text.empty());
        break;
      case Cmd::Expect: {
        const StateValue* v = state.find(l.text);
        bool holds = expectHolds(v, l);
        if (v) (void)v->toJson();
        // A path that finds nothing must not hold; a value that is found may still fail its
        // comparison.
        FUZZ_CHECK(!holds || v);
        break;
      }
      default:
        break;
    }
  }
  return 0;
}
