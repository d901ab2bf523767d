/** @file model.cpp  ensen-cli model and texture: one 3D model or one texture drawn off-screen as a PNG. */
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "persist/IOException.h"
#include "persist/InputStream.h"
#include "platform/PngFile.h"
#include "platform/headless/OffscreenGL.h"
#include "railway/Train.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "view3d/Graphics3D.h"
#include "view3d/Put3D.h"
#include "view3d/model_names.h"

namespace {

// Draws a named model, or turns a BMP file into a texture, on an off-screen OpenGL context, then
// writes a PNG and prints facts about it as one line of JSON. Both commands check their arguments
// first and make the context current before they build any model or texture. The model path
// measures the built object, fits a parallel projection to its extent, renders it and reads the
// pixels back. The texture path draws nothing and copies the texels straight out of the texture.
// The JSON comes last, so it appears on stdout only after the PNG was written.
const char kModelUsage[] =
    "usage: ensen-cli model NAME OUT.png [--view top|side|front] [--type T] [--color 0xRRGGBB] [--size W H]\n";
const char kTextureUsage[] = "usage: ensen-cli texture IN.bmp OUT.png\n";

/// A whole decimal or 0x hexadecimal number in [lo, hi].
bool number(const std::string& s, long long lo, long long hi, long long& v) {
  // strtoll would read an empty string as 0 with nothing left over, which would pass the test
  // below wherever 0 is in range.
  if (s.empty()) return false;
  char* end = nullptr;
  // Base 0 takes the base from the prefix: 0x10 is 16, 10 is 10, and a leading 0 means octal, so
  // 010 is 8.
  v = std::strtoll(s.c_str(), &end, 0);
  // Text after the digits, as in 12px, leaves end short of the NUL and is refused. A value too big
  // for long long is clamped to its limit and then fails the range test. v is written even when
  // the result is false.
  return end && *end == 0 && v >= lo && v <= hi;
}

// A [lo, hi] pair as a two-element JSON array.
StateValue range(int32_t lo, int32_t hi) {
  StateValue a = StateValue::array();
  a.items.push_back(StateValue::num(lo));
  a.items.push_back(StateValue::num(hi));
  return a;
}

}  // namespace

/// model NAME OUT.png [options]: exit 0, 1 when nothing can be drawn or written, 2 unknown name or bad usage.
int cmdModel(int argc, char** argv) {
  // The comma prints the usage and then yields 2 as the exit status.
  if (argc < 4) return std::fputs(kModelUsage, stderr), 2;
  const std::string name = argv[2], out = argv[3];
  std::string view = "side";
  // −1 marks a type or color that was not given; number() accepts neither below 0, so the mark
  // cannot collide with an option.
  long long type = -1, color = -1, w = 256, h = 256;
  for (int i = 4; i < argc; i++) {
    const std::string a = argv[i];
    if (a == "--view" && i + 1 < argc) {
      view = argv[++i];
      if (view != "top" && view != "side" && view != "front") return std::fputs(kModelUsage, stderr), 2;
    } else if (a == "--type" && i + 1 < argc) {
      if (!number(argv[++i], 0, 127, type)) return std::fputs(kModelUsage, stderr), 2;
    } else if (a == "--color" && i + 1 < argc) {
      if (!number(argv[++i], 0, 0xFFFFFF, color)) return std::fputs(kModelUsage, stderr), 2;
    } else if (a == "--size" && i + 2 < argc) {
      if (!number(argv[i + 1], 1, 4096, w) || !number(argv[i + 2], 1, 4096, h))
        return std::fputs(kModelUsage, stderr), 2;
      i += 2;
    } else {
      return std::fputs(kModelUsage, stderr), 2;
    }
  }
  // Checked before the context is made, so a misspelled name gives 2 even where OpenGL is not
  // available.
  const std::vector<std::string> names = modelNames();
  if (std::find(names.begin(), names.end(), name) == names.end()) {
    std::fprintf(stderr, "ensen-cli model: no model named %s\n", name.c_str());
    return 2;
  }
  OffscreenGL& gl = OffscreenGL::get();
  if (!gl.makeCurrent(static_cast<int>(w), static_cast<int>(h))) {
    std::fprintf(stderr, "ensen-cli model: no OpenGL context: %s\n",
                 gl.ok() ? "no pbuffer of that size" : gl.error().c_str());
    return 1;
  }
  // Lit faces: those that carry normals when the models are built with them.
  int lit;
  {
    // This first build only supplies the lit count. The block ends before the second game is made,
    // and m, declared later, is destroyed before the game it came from.
    std::unique_ptr<MainCanvas> withNormals = newModelGame(true);
    NamedModel m;
    findModel(*withNormals, name, true, -1, 0, m);
    lit = modelStats(m.object.get()).lit;
  }
  // The model that is measured and drawn is built without normals.
  std::unique_ptr<MainCanvas> mc = newModelGame(false);
  // The default may itself be negative; then no color is looked up and findModel receives −1 for
  // it.
  if (type < 0) type = defaultTrainType(name);
  // Types up to 127 are accepted, so the index is held to the last color entry. A color given by
  // option is kept.
  if (type >= 0 && color < 0) color = Train::m_BuyColor[std::min<long long>(type, Train::SPEC_TYPES - 1)];
  NamedModel m;
  findModel(*mc, name, false, static_cast<int>(type), static_cast<int32_t>(color), m);
  ModelStats s = modelStats(m.object.get());
  // The extent is (min, max) pairs for x, y and z. Taking off the offset here matches the
  // translation given to the renderer below; changing only one of them would move the model out of
  // the fitted window.
  for (int32_t& v : s.extent) v -= m.offset;

  // Parallel projection along the view axis, fitting the extent with 8 pixels to spare on each side.
  const auto& e = s.extent;
  // Each index picks the first element of a pair: side shows x and z, top x and y, front y and z.
  const int ax = view == "front" ? 2 : 0, ay = view == "top" ? 2 : 4;  // screen x and y: extent pairs
  const double cx = (e[ax] + e[ax + 1]) / 2.0, cy = (e[ay] + e[ay + 1]) / 2.0;
  // At least 1, so that a model flat along an axis does not divide by zero.
  const double sx = std::max(1, e[ax + 1] - e[ax]), sy = std::max(1, e[ay + 1] - e[ay]);
  // The smaller scale lets both directions fit. At 256 × 256 an extent of 480 by 120 gives
  // min(240/480, 240/120) = 0.5, so hw is 256 units and the 480 units fill 240 pixels, leaving 8
  // on each side.
  const double scale = std::min((static_cast<double>(w) - 16) / sx, (static_cast<double>(h) - 16) / sy);
  const double hw = static_cast<double>(w) / 2 / scale, hh = static_cast<double>(h) / 2 / scale;
  glViewport(0, 0, static_cast<int>(w), static_cast<int>(h));
  Graphics3D g3(1.0f, 0.0f, 1.0f);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(cx - hw, cx + hw, cy - hh, cy + hh, -100000, 100000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  if (view == "side") {
    glRotatef(-90, 1, 0, 0);  // from −y: x right, z up
  } else if (view == "front") {
    glRotatef(-90, 1, 0, 0);
    // OpenGL applies the later call first: (x, y, z) turns into (y, −x, z) here and then into (y,
    // z, x).
    glRotatef(-90, 0, 0, 1);  // from +x: y right, z up
  }
  Transform back;
  back.translate(static_cast<float>(-m.offset), static_cast<float>(-m.offset), static_cast<float>(-m.offset));
  g3.renderObject3D(m.object.get(), m.offset ? &back : nullptr);
  std::vector<uint32_t> px = gl.readPixels();
  std::string error;
  if (!writePngFile(out, px.data(), static_cast<int>(w), static_cast<int>(h), false, error)) {
    std::fprintf(stderr, "ensen-cli model: %s\n", error.c_str());
    return 1;
  }
  StateValue j = StateValue::object();
  j.set("name", StateValue::str(name));
  j.set("lines", StateValue::num(s.lines));
  j.set("triangles", StateValue::num(s.triangles));
  j.set("quads", StateValue::num(s.quads));
  j.set("lit", StateValue::num(lit));
  StateValue ext = StateValue::object();
  ext.set("x", range(e[0], e[1]));
  ext.set("y", range(e[2], e[3]));
  ext.set("z", range(e[4], e[5]));
  j.set("extent", ext);
  // A textured model reports an empty array.
  StateValue colors = StateValue::array();
  if (!s.textured)
    for (int32_t c : s.colors) colors.items.push_back(StateValue::num(c));
  j.set("colors", colors);
  j.set("texture", StateValue::str(m.texture));
  j.set("primitives", StateValue::num(s.primitives));
  j.set("renderer", StateValue::str(OffscreenGL::renderer()));
  std::printf("%s\n", j.toJson().c_str());
  return 0;
}

/// texture IN.bmp OUT.png: exit 0, 1 when the file is refused or the PNG cannot be written, 2 bad usage.
int cmdTexture(int argc, char** argv) {
  if (argc != 4) return std::fputs(kTextureUsage, stderr), 2;
  const std::string in = argv[2], out = argv[3];
  std::ifstream f(in, std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "ensen-cli texture: %s: cannot be read\n", in.c_str());
    return 1;
  }
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  OffscreenGL& gl = OffscreenGL::get();
  // Only a current context is needed, so the surface size does not limit the texture.
  if (!gl.makeCurrent(16, 16)) {
    std::fprintf(stderr, "ensen-cli texture: no OpenGL context: %s\n", gl.error().c_str());
    return 1;
  }
  InputStream is(ByteArray(reinterpret_cast<const int8_t*>(bytes.data()), static_cast<int>(bytes.size())));
  std::shared_ptr<Texture> t;
  try {
    t = Object3D::createInstance(&is);
  } catch (const IOException& e) {
    std::fprintf(stderr, "ensen-cli texture: %s: %s\n", in.c_str(), e.what());
    return 1;
  }
  // The texture's own size, which sizes the buffers and the PNG; the JSON reports the image size
  // beside it.
  const int tw = t->m_iTexW, th = t->m_iTexH;
  std::vector<uint8_t> rgba(static_cast<size_t>(tw) * th * 4);
  glBindTexture(GL_TEXTURE_2D, t->m_iTex);
  // Rows come without padding, as the index arithmetic below assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  // Texture row th − 1 holds the image's top row: it becomes the PNG's first row.
  std::vector<uint32_t> px(static_cast<size_t>(tw) * th);
  for (int y = 0; y < th; y++)
    for (int x = 0; x < tw; x++) {
      const uint8_t* p = &rgba[(static_cast<size_t>(th - 1 - y) * tw + x) * 4];
      // Packs the R, G, B, A bytes as 0xAARRGGBB: 12 34 56 FF becomes 0xFF123456. Alpha is widened
      // to unsigned first, since 128 or more shifted by 24 does not fit a signed int.
      px[static_cast<size_t>(y) * tw + x] = static_cast<uint32_t>(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2];
    }
  std::string error;
  if (!writePngFile(out, px.data(), tw, th, true, error)) {
    std::fprintf(stderr, "ensen-cli texture: %s\n", error.c_str());
    return 1;
  }
  StateValue j = StateValue::object();
  j.set("width", StateValue::num(t->m_iImageW));
  j.set("height", StateValue::num(t->m_iImageH));
  j.set("bits", StateValue::num(t->m_iBits));
  j.set("texW", StateValue::num(tw));
  j.set("texH", StateValue::num(th));
  j.set("renderer", StateValue::str(OffscreenGL::renderer()));
  std::printf("%s\n", j.toJson().c_str());
  return 0;
}
