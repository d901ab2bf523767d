/** @file ImportJob.h  An import that the tick runs in slices, its figures, and the file filters of the dialogs. */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MainCanvas;

/// Work of one import (a selection of files read, checked and then applied to the world). The tick gives it
/// slices of at most 40 ms of the platform clock (MainCanvas::runImport); play stays paused and paints get
/// in between slices. While it only reads, the player may cancel it, and nothing has changed then.
class ImportJob {
 public:
  virtual ~ImportJob() = default;
  /// Does the next piece of work (a file read, an item read, a part placed); false once the job is over
  /// (done, refused or failed: it has put its message).
  virtual bool step(MainCanvas& mc) = 0;
  /// Whether the job still only reads: cancelling it then leaves everything as it was.
  virtual bool reading() const = 0;
};

/// Figures of the last import, for the state dump (`import`).
struct ImportStats {
  int32_t busy = 0;      ///< 1 while the import runs
  int32_t files = 0;     ///< files read (zip members counted one by one)
  int32_t segments = 0;  ///< line segments applied: laid as track, marked as water or added to a sketch
  int32_t skipped = 0;   ///< track pieces the track rules left out
  int32_t clamped = 0;   ///< heights beyond ±3276.7 m that were cut
};

/// What the lines of a GML line file become.
enum class LineUse { Water, Rail, SketchWater, SketchRail };

/// Files a dialog offers: a description and its patterns.
struct FileFilter {
  const char* name;                   ///< description (UTF-8), "XMLファイル"
  std::vector<std::string> patterns;  ///< "*.xml"
};

namespace file_filter {
inline const FileFilter XML{"XMLファイル", {"*.xml", "*.zip"}};
inline const FileFilter BMP{"BMPファイル", {"*.bmp"}};
inline const FileFilter DXF{"DXFファイル", {"*.dxf"}};
inline const FileFilter CSV{"CSVファイル", {"*.csv"}};
}  // namespace file_filter

/// What a dialog or the path entry chose: full or working-directory-relative paths (UTF-8), never empty.
using FileChosen = std::function<void(MainCanvas& mc, const std::vector<std::string>& paths)>;
