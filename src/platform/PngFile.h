/** @file PngFile.h  Writing 32-bit rasters as PNG files (libpng), for shots, screenshots and icons. */
#pragma once

#include <cstdint>
#include <string>

/// Writes a w × h raster of 0xAARRGGBB pixels (rows top down) to file: 8-bit RGB, or RGBA with alpha.
/// A null raster is written black. False with a message in error when the file cannot be written; a
/// partly written file is removed.
bool writePngFile(const std::string& file, const uint32_t* px, int w, int h, bool alpha, std::string& error);
