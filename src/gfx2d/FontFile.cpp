/** @file FontFile.cpp  Finding and opening IPAGothic, rendering glyph bitmaps and outlines with FreeType. */
#include "gfx2d/FontFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/sjis.h"
#include "platform/ExeDir.h"

namespace fs = std::filesystem;

namespace {

// FontFile.h holds both handles as void*, so its includers need no FreeType headers; these two
// casts turn them back.
FT_Library lib(void* p) { return static_cast<FT_Library>(p); }
FT_Face face(void* p) { return static_cast<FT_Face>(p); }

/// Whether path names a readable regular file.
bool isFile(const std::string& path) {
  // With an error code, an unreachable path counts as no file instead of throwing.
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

/// Looks for a file called name below dir, at most depth folders down; "" if there is none.
std::string searchBelow(const fs::path& dir, const std::string& name, int depth) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return "";
  // Folders behind symbolic links are not entered, as the option to follow them is not set.
  auto opts = fs::directory_options::skip_permission_denied;
  for (fs::recursive_directory_iterator it(dir, opts, ec), end; !ec && it != end; it.increment(ec)) {
    // Direct entries of dir have depth 0. With depth 4, dir/a/b/c/d/ipag.ttf is still found, while
    // entries one level deeper are passed over and not descended into.
    if (it.depth() > depth) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->path().filename() == name && it->is_regular_file(ec)) return it->path().string();
  }
  return "";
}

/// Folders that fontconfig names in its main configuration file (<dir> elements), in file order.
std::vector<std::string> fontconfigDirs() {
  // Scans the text for tags instead of parsing the XML. Without a readable file the list stays
  // empty and the caller goes on with its own folders.
  std::vector<std::string> dirs;
  FILE* f = std::fopen("/etc/fonts/fonts.conf", "r");
  if (!f) return dirs;
  std::string text;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  for (size_t p = 0; (p = text.find("<dir", p)) != std::string::npos;) {
    size_t open = text.find('>', p);
    // A missing '>' makes close npos too, so the one test below covers both cut-off forms.
    size_t close = open == std::string::npos ? open : text.find("</dir>", open);
    if (close == std::string::npos) break;
    std::string d = text.substr(open + 1, close - open - 1);
    // With HOME=/home/a, "~/.fonts" becomes "/home/a/.fonts"; without HOME the entry is emptied
    // and dropped below.
    if (!d.empty() && d[0] == '~') {
      const char* home = std::getenv("HOME");
      d = home ? home + d.substr(1) : "";
    }
    // Relative entries are dropped, since they would otherwise be looked up from the working
    // directory.
    if (!d.empty() && d[0] == '/') dirs.push_back(d);
    p = close;
  }
  return dirs;
}

/// Collects the points of an outline, flattening its curves into short lines.
struct OutlineSink {
  // lx and ly stay unscaled because the curve callbacks mix them with FreeType's control points,
  // which are in font units; only the stored points are scaled.
  GlyphOutline* out;
  double scale;
  double lx = 0, ly = 0;  // last point, font units
  void point(double x, double y) {
    out->contours.back().push_back(x * scale);
    out->contours.back().push_back(y * scale);
    lx = x;
    ly = y;
  }
};

// Each contour begins here, which gives point() a contour to append to. Returning 0 tells FreeType
// to carry on; any other value would stop the decomposition.
int moveTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  s->out->contours.emplace_back();
  s->point(to->x, to->y);
  return 0;
}
int lineTo(const FT_Vector* to, void* user) {
  static_cast<OutlineSink*>(user)->point(to->x, to->y);
  return 0;
}
int conicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  // Copied before the loop because point() overwrites lx and ly at every step.
  double x0 = s->lx, y0 = s->ly;
  const int steps = 6;
  // Starts at 1, as the start point is already stored. At i = 3, t is 0.5 and the weights are
  // 0.25, 0.5 and 0.25; at i = 6 the curve lands exactly on its end point.
  for (int i = 1; i <= steps; i++) {
    double t = static_cast<double>(i) / steps, u = 1 - t;
    s->point(u * u * x0 + 2 * u * t * c->x + t * t * to->x, u * u * y0 + 2 * u * t * c->y + t * t * to->y);
  }
  return 0;
}
int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  double x0 = s->lx, y0 = s->ly;
  const int steps = 8;
  for (int i = 1; i <= steps; i++) {
    double t = static_cast<double>(i) / steps, u = 1 - t;
    // Cubic Bézier weights, which add up to 1: at i = 4 they are 0.125, 0.375, 0.375 and 0.125.
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    s->point(a * x0 + b * c1->x + c * c2->x + d * to->x, a * y0 + b * c1->y + c * c2->y + d * to->y);
  }
  return 0;
}

}  // namespace

// Needs w, h and cov to be set already. Strokes break only at empty pixels, so a row 0 255 255 128
// 0 gives one run with x 1 and len 3, not solid because of its last pixel.
void GlyphBitmap::makeRuns() {
  runs.clear();
  for (int r = 0; r < h; r++) {
    const uint8_t* row = cov.data() + static_cast<size_t>(r) * w;
    for (int c = 0; c < w;) {
      if (row[c] == 0) {
        c++;
        continue;
      }
      int e = c + 1;
      bool solid = row[c] == 255;
      for (; e < w && row[e] != 0; e++) solid = solid && row[e] == 255;
      runs.push_back({static_cast<int16_t>(r), static_cast<int16_t>(c), static_cast<int16_t>(e - c), solid,
                      static_cast<uint32_t>(r * w + c)});
      c = e;
    }
  }
}

std::string FontFile::findFontFile() {
  // A value that names no regular file is passed over and the search goes on.
  if (const char* env = std::getenv("ENSEN_FONT"); env && isFile(env)) return env;
  // An installed game: <prefix>/bin/ensen finds <prefix>/share/ensen/fonts/ipag.ttf (a link to the system's).
  if (std::string dir = exeDir(); !dir.empty()) {
    if (std::string p = dir + "/../share/ensen/fonts/ipag.ttf"; isFile(p)) return p;
  }
  static const char* const known[] = {
      "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",  // Debian, Ubuntu
      "/usr/share/fonts/truetype/ipafont-gothic/ipag.ttf",  // older Debian
      "/usr/share/fonts/ipa-gothic/ipag.ttf",               // Fedora
      "/usr/share/fonts/OTF/ipag.ttf",                      // Arch
      "/usr/share/fonts/TTF/ipag.ttf",
      "/usr/local/share/fonts/ipag.ttf",
  };
  for (const char* p : known)
    if (isFile(p)) return p;
  // The slow folder walks come last, after the fixed paths have failed; the order of dirs decides
  // which copy wins.
  std::vector<std::string> dirs = fontconfigDirs();
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) dirs.push_back(std::string(x) + "/fonts");
  if (const char* home = std::getenv("HOME"); home && *home) {
    dirs.push_back(std::string(home) + "/.local/share/fonts");
    dirs.push_back(std::string(home) + "/.fonts");
  }
  dirs.push_back("/usr/share/fonts");
  dirs.push_back("/usr/local/share/fonts");
  for (const std::string& d : dirs)
    if (std::string p = searchBelow(d, "ipag.ttf", 4); !p.empty()) return p;
  return "";
}

bool FontFile::smoothText() {
  // The environment is read once, so the mode cannot change between glyphs already cached and
  // later ones. Only the first character is tested, and an empty value counts as off.
  static const bool smooth = [] {
    const char* v = std::getenv("ENSEN_SMOOTH_TEXT");
    return v && *v && *v != '0';
  }();
  return smooth;
}

FontFile& FontFile::get() {
  static FontFile f(findFontFile());
  return f;
}

FontFile::FontFile(const std::string& path) : m_path(path) {
  FT_Library l = nullptr;
  FT_Face fc = nullptr;
  if (m_path.empty()) {
    std::fprintf(stderr,
                 "ensen: フォント IPAGothic (ipag.ttf) が見つかりません。文字は表示されません。\n"
                 "       fonts-ipafont-gothic を入れるか、ENSEN_FONT にフォントファイルを指定して下さい。\n");
    return;
  }
  if (FT_Init_FreeType(&l) != 0) {
    std::fprintf(stderr, "ensen: FreeType を初期化できません。文字は表示されません。\n");
    return;
  }
  if (FT_New_Face(l, m_path.c_str(), 0, &fc) != 0) {
    std::fprintf(stderr, "ensen: フォント %s を開けません。文字は表示されません。\n", m_path.c_str());
    FT_Done_FreeType(l);
    m_path.clear();
    return;
  }
  // Stored only after both calls succeeded, so a non-null m_face implies a live m_lib.
  m_lib = l;
  m_face = fc;
}

FontFile::~FontFile() {
  // The face goes first, because closing the library also frees the faces it still owns.
  if (m_face) FT_Done_Face(face(m_face));
  if (m_lib) FT_Done_FreeType(lib(m_lib));
}

// The face has a single current size and glyph slot, shared by all callers, so calls that use them
// must not overlap.
bool FontFile::setSize(int px) {
  if (!m_face || px <= 0) return false;
  if (m_iPx == px) return true;
  FT_Size_RequestRec req{};
  // Fits the span from ascender to descender, not the em, to px. Sizes are in 1/64 pixel: 14
  // becomes 896. The width left at 0 takes the vertical scale.
  req.type = FT_SIZE_REQUEST_TYPE_CELL;
  req.height = static_cast<FT_Long>(px) * 64;
  if (FT_Request_Size(face(m_face), &req) != 0) return false;
  m_iPx = px;
  return true;
}

FontMetrics FontFile::metrics(int px) {
  FontMetrics m;
  m.height = px;
  if (!setSize(px)) return m;
  const FT_Size_Metrics& sm = face(m_face)->size->metrics;
  // Rounds 1/64 pixels to the nearest whole one: 790 (12.34 pixels) gives 12.
  m.ascent = static_cast<int>((sm.ascender + 32) >> 6);
  return m;
}

bool FontFile::render(int code, int px, bool bold, GlyphBitmap& out) {
  out = GlyphBitmap{};
  if (!setSize(px)) return false;
  char32_t u = cp932CodeToUnicode(code);
  if (u == 0 || u < 0x20) return false;
  FT_Face f = face(m_face);
  FT_UInt gi = FT_Get_Char_Index(f, u);
  // Index 0 is the font's placeholder for missing characters; refusing it keeps that shape off the
  // screen.
  if (gi == 0) return false;
  bool smooth = smoothText();
  // The hinting target must match the render mode used below. Embedded bitmaps are refused because
  // emboldening needs an outline.
  if (FT_Load_Glyph(f, gi, (smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO) | FT_LOAD_NO_BITMAP) != 0)
    return false;
  FT_GlyphSlot slot = f->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  // Strengths are in 1/64 pixel: at px 16 they are 64 and 32, one pixel across and half a pixel
  // up. The slot's advance is left as it was.
  if (bold) {
    // IPAGothic has no bold face: thicken the outline by about a sixteenth of the size across and
    // half as much upwards, the way a synthesised bold looks.
    FT_Outline_EmboldenXY(&slot->outline, px * 4, px * 2);
  }
  if (FT_Render_Glyph(slot, smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return false;
  const FT_Bitmap& bm = slot->bitmap;
  out.left = static_cast<int16_t>(slot->bitmap_left);
  out.top = static_cast<int16_t>(slot->bitmap_top);
  out.w = static_cast<int16_t>(bm.width);
  out.h = static_cast<int16_t>(bm.rows);
  out.adv = static_cast<int16_t>((slot->advance.x + 32) >> 6);
  out.cov.resize(static_cast<size_t>(bm.width) * bm.rows);
  // The slot's bitmap is reused by the next load, so it is copied. Its rows are pitch bytes apart,
  // while cov is packed without gaps. In one-bit mode the leftmost pixel is the top bit: column 10
  // is bit 5 of byte 1.
  for (unsigned r = 0; r < bm.rows; r++) {
    const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
    for (unsigned c = 0; c < bm.width; c++)
      out.cov[r * bm.width + c] = smooth ? src[c] : ((src[c / 8] >> (7 - c % 8)) & 1) ? 255 : 0;
  }
  out.makeRuns();
  return true;
}

bool FontFile::outline(int code, GlyphOutline& out) {
  out = GlyphOutline{};
  if (!m_face) return false;
  char32_t u = cp932CodeToUnicode(code);
  if (u == 0 || u < 0x20) return false;
  FT_Face f = face(m_face);
  FT_UInt gi = FT_Get_Char_Index(f, u);
  if (gi == 0) return false;
  // Unscaled loading yields font units whatever size setSize() last chose, and leaves that size
  // untouched.
  if (FT_Load_Glyph(f, gi, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = f->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  OutlineSink sink{&out, 1.0 / f->units_per_EM};
  // Zeroed shift and delta make FreeType pass the coordinates on unchanged.
  FT_Outline_Funcs funcs{};
  funcs.move_to = moveTo;
  funcs.line_to = lineTo;
  funcs.conic_to = conicTo;
  funcs.cubic_to = cubicTo;
  if (FT_Outline_Decompose(&slot->outline, &funcs, &sink) != 0) return false;
  out.adv = static_cast<double>(slot->advance.x) / f->units_per_EM;
  return true;
}
