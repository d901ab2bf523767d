/** @file fuzz_support.h  Helpers shared by the fuzz programs: checks, a scratch folder, a game in play. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Driver;

/// Stops the program (a finding for the fuzzer) when cond is false, naming the check.
#define FUZZ_CHECK(cond) ((cond) ? (void)0 : ::fuzz::fail(#cond, __FILE__, __LINE__))

namespace fuzz {

/// Prints the failed check and aborts.
[[noreturn]] void fail(const char* what, const char* file, int line);

/// Makes a fresh empty folder under the system's temporary folder the working directory (for targets
/// whose input names files: save slots, resources), and returns its path.
std::string enterScratchDir();

/// Removes every file of the working directory (the scratch folder of enterScratchDir).
void clearScratchDir();

/// The input as a string (it may hold NUL bytes).
inline std::string text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

/// A headless game in play: an empty-land game of 256 × 256 cells of 40 m, started by keys as a
/// player would, with the track cursor browsing. Built on the first call, kept for the program's life.
Driver& playingGame();

}  // namespace fuzz
