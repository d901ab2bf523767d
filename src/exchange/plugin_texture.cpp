/** @file plugin_texture.cpp  Plug-in texture images: PNG through libpng, BMP by its headers, colour keys. */
#include "exchange/plugin_texture.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Putting the value together byte by byte works at any alignment and on any host byte order; BMP
// header fields are not all aligned.
uint32_t le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
uint32_t le32(const unsigned char* p) {
  // The top byte is cast before the shift, since 0x80 << 24 would not fit in a signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool readPng(const std::string& data, PluginTexture& tex, std::string& why) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data.data(), data.size())) {
    why = img.message;
    return false;
  }
  // The limit is tested before the pixel buffer is allocated, which bounds it at 4096 × 4096 × 4
  // bytes = 64 MiB. The image must be freed on this path because the read that was begun is never
  // finished.
  if (img.width < 1 || img.height < 1 || img.width > PLUGIN_TEXTURE_MAX || img.height > PLUGIN_TEXTURE_MAX) {
    png_image_free(&img);
    why = "the image is larger than 4096 pixels on a side";
    return false;
  }
  img.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB in little-endian words
  std::vector<uint32_t> px(static_cast<size_t>(img.width) * img.height);
  // A row stride of 0 asks libpng for tightly packed rows, which matches the size of px.
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) {
    why = img.message;
    png_image_free(&img);
    return false;
  }
  // The alpha stored in the PNG is discarded; transparency comes later, from the colour key in
  // applyPluginColors.
  for (uint32_t& p : px) p |= 0xFF000000u;
  tex.w = static_cast<int>(img.width);
  tex.h = static_cast<int>(img.height);
  tex.pixels = std::move(px);
  return true;
}

bool readBmp(const std::string& data, PluginTexture& tex, std::string& why) {
  const auto* b = reinterpret_cast<const unsigned char*>(data.data());
  size_t size = data.size();
  // 54 bytes are the 14-byte file header plus the smallest accepted info header of 40, so the
  // fixed header reads below stay inside the data.
  if (size < 54 || b[0] != 'B' || b[1] != 'M') {
    why = "neither PNG nor BMP";
    return false;
  }
  uint32_t off = le32(b + 10), hdr = le32(b + 14);
  int32_t w = static_cast<int32_t>(le32(b + 18)), h = static_cast<int32_t>(le32(b + 22));
  uint32_t bits = le16(b + 28), comp = le32(b + 30), used = le32(b + 46);
  if (hdr < 40 || (comp != 0 && !(comp == 3 && bits == 32)) || (bits != 8 && bits != 24 && bits != 32)) {
    why = "a BMP of a kind other than 8, 24 or 32 bits without compression";
    return false;
  }
  bool topDown = h < 0;
  // Widening before the negation matters for INT32_MIN, whose positive value does not fit in 32
  // bits.
  int64_t ah = topDown ? -static_cast<int64_t>(h) : h;
  if (w < 1 || ah < 1 || w > PLUGIN_TEXTURE_MAX || ah > PLUGIN_TEXTURE_MAX) {
    why = "a BMP side outside 1 … 4096";
    return false;
  }
  // For 8-bit images a colour count of 0 means the full 256. With a 40-byte header that palette
  // ends at 14 + 40 + 1024 = 1078, which the file must reach.
  uint32_t colors = bits == 8 ? (used == 0 ? 256 : used) : 0;
  if (colors > 256 || 14 + static_cast<uint64_t>(hdr) + colors * 4 > size) {
    why = "a damaged BMP palette";
    return false;
  }
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // words, so 12 bytes.
  uint64_t stride = (static_cast<uint64_t>(w) * bits + 31) / 32 * 4;
  // Testing off first keeps size - off from wrapping around.
  if (off > size || stride * static_cast<uint64_t>(ah) > size - off) {
    why = "a BMP shorter than its rows";
    return false;
  }
  const unsigned char* pal = b + 14 + hdr;
  std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(ah));
  for (int64_t y = 0; y < ah; y++) {
    // Rows are stored bottom first unless the height is negative: with 10 rows, output row 0 is
    // read from stored row 9.
    const unsigned char* row = b + off + stride * static_cast<uint64_t>(topDown ? y : ah - 1 - y);
    for (int32_t x = 0; x < w; x++) {
      uint32_t rgb;
      if (bits == 8) {
        uint32_t k = row[x];
        // An index beyond the palette gives black instead of reading past the table.
        rgb = k < colors ? (pal[k * 4 + 2] << 16) | (pal[k * 4 + 1] << 8) | pal[k * 4] : 0;
      } else {
        // Pixels are stored blue, green, red; the fourth byte of a 32-bit pixel is not used.
        const unsigned char* q = row + static_cast<size_t>(x) * (bits / 8);
        rgb = (q[2] << 16) | (q[1] << 8) | q[0];
      }
      px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = 0xFF000000u | rgb;
    }
  }
  tex.w = w;
  tex.h = static_cast<int>(ah);
  tex.pixels = std::move(px);
  return true;
}

// Packs three values from index i as 0xRRGGBB. Only the low 8 bits count, so 256 becomes 0 and -1
// becomes 255. The caller must ensure that v holds i + 3 values.
uint32_t rgbOf(const std::vector<int32_t>& v, size_t i) {
  auto c = [&](size_t k) { return static_cast<uint32_t>(v[i + k] & 0xFF); };
  return (c(0) << 16) | (c(1) << 8) | c(2);
}

}  // namespace

bool readPluginFile(const std::string& path, std::string& bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // The checks use the open descriptor, so they concern the same file that is read. The size is
  // bounded before the buffer is allocated from it.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= (64 << 20);
  std::string data;
  if (ok) data.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (ok && done < data.size()) {
    ssize_t n = ::read(fd, data.data() + done, data.size() - done);
    // A read interrupted by a signal is tried again, not taken as the end of the file.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  if (!ok) return false;
  data.resize(done);
  bytes = std::move(data);
  return true;
}

bool readPluginTexture(const std::string& path, PluginTexture& tex, std::string& why) {
  std::string data;
  if (!readPluginFile(path, data)) {
    why = "the texture " + path + " does not open";
    return false;
  }
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PluginTexture t;
  // The content decides the format, not the file extension: anything without the PNG signature
  // goes to readBmp, which also reports data that is neither.
  bool ok = data.size() >= 8 && std::memcmp(data.data(), kPng, 8) == 0 ? readPng(data, t, why) : readBmp(data, t, why);
  if (!ok) {
    // The readers word why to complete this sentence, as in "the texture … is neither PNG nor
    // BMP".
    why = "the texture " + path + " is " + why;
    return false;
  }
  tex = std::move(t);
  return true;
}

void applyPluginColors(PluginTexture& tex, const std::vector<int32_t>& transparent, const std::vector<int32_t>& change) {
  // Recolouring runs before the key test, so a pixel changed into the transparent colour becomes
  // transparent too.
  if (change.size() == 6) {
    uint32_t from = rgbOf(change, 0), to = rgbOf(change, 3);
    for (uint32_t& p : tex.pixels)
      if ((p & 0xFFFFFF) == from) p = (p & 0xFF000000u) | to;
  }
  if (transparent.size() == 3) {
    // Only the alpha is cleared and the colour stays: with the key 255,0,255 a pixel 0xFFFF00FF
    // becomes 0x00FF00FF.
    uint32_t key = rgbOf(transparent, 0);
    for (uint32_t& p : tex.pixels)
      if ((p & 0xFFFFFF) == key) p &= 0xFFFFFF;
  }
}
