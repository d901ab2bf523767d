/** @file Screenshot.h  Where screenshots go and how they are named and written. */
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

/// The folder of screenshots: $XDG_PICTURES_DIR when set, else what `xdg-user-dir PICTURES` answers
/// (when installed and the answer is not the home folder, its answer when nothing is configured), else
/// the data folder ${XDG_DATA_HOME:-$HOME/.local/share}/ensen. "" when none of them can be named.
std::string screenshotFolder();
/// "ensen-YYYYMMDD-HHMMSS.png" of the local time t.
std::string screenshotFileName(std::time_t t);
/// Writes the w × h picture px (0x00RRGGBB, rows top down) as a PNG into folder (created when missing)
/// under the name of time t; when that name is taken, "-2", "-3" … go before ".png", so that no earlier
/// screenshot is overwritten. Sets path to the file written; false with a message in error otherwise.
bool saveScreenshot(const std::string& folder, std::time_t t, const uint32_t* px, int w, int h, std::string& path,
                    std::string& error);
