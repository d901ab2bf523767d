/** @file PngFile.cpp  PNG writing through libpng, row by row from the 32-bit raster. */
#include "platform/PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

// Checks the size, opens the file, then has libpng encode the raster one converted row at a time
// through a single reused buffer. Opening empties an existing file of that name, and each later
// failure closes and removes it before returning false. libpng reports its errors by jumping back
// to the setjmp point, so the libpng calls after it carry no checks of their own.
bool writePngFile(const std::string& file, const uint32_t* px, int w, int h, bool alpha, std::string& error) {
  if (w <= 0 || h <= 0) {
    error = "cannot write " + file + ": empty picture";
    return false;
  }
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    error = "cannot write " + file + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(file.c_str());
    error = "out of memory";
    return false;
  }
  const int channels = alpha ? 4 : 3;
  std::vector<png_byte> row(static_cast<size_t>(w) * channels);
  // The row buffer is built before this point, so that after a jump back it is still alive and the
  // return frees it.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(file.c_str());
    error = "cannot write " + file;
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; y++) {
    png_byte* o = row.data();
    for (int x = 0; x < w; x++, o += channels) {
      // 0xFF102030 gives the bytes 10 20 30, then FF with alpha; a null raster with alpha comes
      // out fully transparent.
      uint32_t c = px ? px[static_cast<size_t>(y) * w + x] : 0;
      o[0] = static_cast<png_byte>(c >> 16);
      o[1] = static_cast<png_byte>(c >> 8);
      o[2] = static_cast<png_byte>(c);
      if (alpha) o[3] = static_cast<png_byte>(c >> 24);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes what is still buffered, so a full disk may show only here.
  if (std::fclose(f) != 0) {
    std::remove(file.c_str());
    error = "cannot write " + file + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
