/** @file fuzz_support.cpp  Checks, the scratch folder and the game in play of the fuzz programs. */
#include "support/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/Driver.h"
#include "shell/MainCanvas.h"

namespace fuzz {

void fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::abort();
}

std::string enterScratchDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "ensen-fuzz-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back(0);
  if (!::mkdtemp(buf.data()) || ::chdir(buf.data()) != 0) {
    std::perror("ensen fuzz: scratch folder");
    std::abort();
  }
  std::string dir = buf.data();
  // The folder goes when the program ends normally (a finding keeps it for a look).
  static std::string s_dir;
  s_dir = dir;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(s_dir, ec);
  });
  return dir;
}

void clearScratchDir() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(".", ec)) std::filesystem::remove_all(e.path(), ec);
}

Driver& playingGame() {
  static Driver* s_driver = [] {
    auto* d = new Driver();
    d->m_bOpenGL = false;  // the 2D game alone: no Mesa threads in the fuzzer
    // Title → 始めから → 更地モード → 40 m cells (the largest products of cell size and position) →
    // 256 × 256 → time scale 1/32 → play.
    const char* script[] = {"wait 500", "press enter", "press down",  "press down",  "press enter", "press up",
                            "press up", "press enter", "press enter", "press enter", "wait 80"};
    for (const char* line : script) FUZZ_CHECK(d->runLine(line, 0) == 0);
    FUZZ_CHECK(g_mcp && g_mcp->m_iState == 17 && g_mcp->m_swa[6] == 400);
    return d;
  }();
  return *s_driver;
}

}  // namespace fuzz
