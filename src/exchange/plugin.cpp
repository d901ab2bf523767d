/** @file plugin.cpp  Model plug-ins: the plug-in folder, its list, the descriptions and their integer files. */
#include <ini.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "exchange/plugin_texture.h"
#include "platform/ExeDir.h"
#include "shell/MainCanvas.h"
#include "shell/state_dump.h"
#include "world/Building.h"

namespace {

/// A file name a description may use: not empty, no '/' and no "..".
bool safeName(const std::string& name) {
  // The ".." test matches anywhere in the name, so "a..b.txt" is refused as well as "../b.txt".
  return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
}

/// Lines of the list: a line ends at any byte below 32 or after 1023 bytes; empty lines are dropped.
std::vector<std::string> listLines(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : text) {
    // The cast matters where char is signed: bytes from 128 up, as in UTF-8 names, would otherwise
    // compare as negative and split the name. A CR LF pair ends the line at the CR, and the LF
    // then meets an empty cur and adds nothing.
    if (static_cast<unsigned char>(ch) < 32) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
      continue;
    }
    cur += ch;
    // A longer line is split, not cut: 1500 bytes give one entry of 1023 and another of 477.
    if (cur.size() == 1023) {
      out.push_back(cur);
      cur.clear();
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

/// Whole file into text; false when it is not a regular file that reads.
bool readAll(const std::string& path, std::string& text) { return readPluginFile(path, text); }

/// The description's values by "section.key" (values cut to 1023 bytes).
int onIniValue(void* user, const char* section, const char* key, const char* value) {
  auto* m = static_cast<std::map<std::string, std::string>*>(user);
  std::string v = value ? value : "";
  if (v.size() > 1023) v.resize(1023);
  (*m)[std::string(section) + "." + key] = v;
  // Non-zero tells inih that the pair was accepted. A key given twice keeps its later value, since
  // the map entry is overwritten.
  return 1;
}

/// A decimal integer token (optional sign, digits) of 32 bits; false otherwise.
bool parseInt32(const std::string& t, int32_t& v) {
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
  // An empty token or a lone sign has no digits and is refused here.
  if (i == t.size()) return false;
  int64_t a = 0;
  for (; i < t.size(); i++) {
    if (t[i] < '0' || t[i] > '9') return false;
    a = a * 10 + (t[i] - '0');
    // Testing after each digit keeps a far from int64 overflow however long the token is. The
    // extra 1 lets 2147483648 through, because with a minus sign it is the valid INT32_MIN;
    // without one, the range test below refuses it.
    if (a > int64_t{INT32_MAX} + 1) return false;
  }
  a = neg ? -a : a;
  if (a > INT32_MAX || a < INT32_MIN) return false;
  v = static_cast<int32_t>(a);
  return true;
}

// Reports one plug-in on stderr and nothing more; the callers decide whether to go on, and
// loadPlugin continues with the next name.
void refuse(const std::string& name, const std::string& why) {
  std::fprintf(stderr, "ensen: plug-in %s skipped: %s\n", name.c_str(), why.c_str());
}

}  // namespace

// Finds the folder that holds a readable list.txt, or returns an empty string, which loadPlugin
// takes as no plug-ins. When the environment variable is set, its folder is the only one tried,
// even if it has no list.
std::string MainCanvas::pluginDir() {
  // ENSEN_PLUGIN_DIR names the folder instead; set but empty, no plug-ins are loaded.
  if (const char* env = std::getenv("ENSEN_PLUGIN_DIR"))
    return *env && ::access((std::string(env) + "/list.txt").c_str(), R_OK) == 0 ? env : "";
  // Candidates in order of preference: the working directory comes first, then places relative to
  // the executable, then the paths fixed at build time.
  std::vector<std::string> c{"plugin"};
  std::string dir = exeDir();
  if (!dir.empty()) {
    c.push_back(dir + "/plugin");
    c.push_back(dir + "/../share/ensen/plugin");
  }
#ifdef ENSEN_INSTALL_PREFIX
  c.push_back(std::string(ENSEN_INSTALL_PREFIX) + "/share/ensen/plugin");
#endif
#ifdef ENSEN_SOURCE_DIR
  c.push_back(std::string(ENSEN_SOURCE_DIR) + "/plugin");
#endif
  // The first folder with a readable list wins outright; lists of several folders are not merged.
  for (const std::string& d : c)
    if (::access((d + "/list.txt").c_str(), R_OK) == 0) return d;
  return "";
}

void MainCanvas::loadPlugin() { loadPlugin(pluginDir()); }

void MainCanvas::loadPlugin(const std::string& dir) {
  // Everything is emptied before the folder is looked at, so loading again from an empty or
  // unreadable folder leaves no models of the previous one. These lists share one index per model
  // and must be cleared together, with the count and the building levels.
  m_modelPlugin.clear();
  m_iMPHL.clear();
  m_iMPOL.clear();
  m_texPlugin.clear();
  m_iMPCnt = 0;
  Building::m_aModelLv.clear();
  std::string list;
  if (dir.empty() || !readAll(dir + "/list.txt", list)) return;
  for (const std::string& name : listLines(list)) {
    // Only accepted models count towards the limit, so a refused name uses up no place. Past the
    // limit the loop still runs on, to report each name left out.
    if (m_iMPCnt >= MAX_PLUGIN) {
      refuse(name, "more than 1024 models");
      continue;
    }
    addPlugin(dir, name);
  }
}

// Loads one description and appends its model to the parallel lists. Each check that can refuse
// comes before the first push_back, so a refused plug-in leaves the lists as they were and model
// numbers have no gaps.
bool MainCanvas::addPlugin(const std::string& dir, const std::string& name) {
  if (!safeName(name)) {
    refuse(name, "the name holds '/' or '..'");
    return false;
  }
  std::map<std::string, std::string> ini;
  std::string text;
  if (!readAll(dir + "/" + name, text)) {
    refuse(name, "the description does not open");
    return false;
  }
  // The text is passed as a C string, so a zero byte in the file ends the description there.
  ini_parse_string(text.c_str(), onIniValue, &ini);
  auto value = [&](const char* key) {
    auto it = ini.find(key);
    return it == ini.end() ? std::string() : it->second;
  };
  std::string polygon = value("file.polygon"), coordinate = value("file.coordinate"), light = value("file.light"),
              texture = value("file.texture");
  // Empty names pass here because light and texture are optional; the two required files are
  // tested for emptiness just below. The check must precede the path building, as these names come
  // from the description and are appended to dir.
  for (const std::string* f : {&polygon, &coordinate, &light, &texture})
    if (!f->empty() && !safeName(*f)) {
      refuse(name, "the file name " + *f + " holds '/' or '..'");
      return false;
    }
  if (polygon.empty() || coordinate.empty()) {
    refuse(name, "no polygon or coordinate file");
    return false;
  }
  std::vector<int32_t> polygons, coords, lights;
  std::string why;
  // Evaluation stops at the first file that fails, so why describes that one. Without a light
  // file, lights stays empty, which createModelPlugin reads as no lit polygon.
  if (!toALY(dir + "/" + polygon, polygons, why) || !toALY(dir + "/" + coordinate, coords, why) ||
      (!light.empty() && !toALY(dir + "/" + light, lights, why))) {
    refuse(name, why);
    return false;
  }
  PluginModel m;
  m.name = name;
  m.transparent = CSVtoArray(value("color.transparent"));
  m.change = CSVtoArray(value("color.change"));
  // A colour key with the wrong number of values is dropped and the model still loads: "255,0"
  // gives two values, so no transparent colour is applied.
  if (m.transparent.size() != 3) m.transparent.clear();
  if (m.change.size() != 6) m.change.clear();
  if (!createModelPlugin(m, polygons, coords, lights, why)) {
    refuse(name, why);
    return false;
  }
  // A missing or unreadable texture does not refuse the model. The default-constructed tex is
  // still pushed below, which keeps m_texPlugin in step with m_modelPlugin.
  PluginTexture tex;
  if (!texture.empty()) {
    if (readPluginTexture(dir + "/" + texture, tex, why))
      applyPluginColors(tex, m.transparent, m.change);
    else
      std::fprintf(stderr, "ensen: plug-in %s drawn without texture: %s\n", name.c_str(), why.c_str());
  }
  // Only the first number of each status value is used, and a missing key counts as 0.
  std::vector<int32_t> hl = CSVtoArray(value("status.house_lv")), ol = CSVtoArray(value("status.office_lv"));
  // m is moved from here, so its colour lists have to be used before this line.
  m_modelPlugin.push_back(std::move(m));
  m_texPlugin.push_back(std::move(tex));
  m_iMPHL.push_back(hl.empty() ? 0 : hl[0]);
  m_iMPOL.push_back(ol.empty() ? 0 : ol[0]);
  Building::m_aModelLv.emplace_back(m_iMPHL.back(), m_iMPOL.back());
  m_iMPCnt++;
  return true;
}

// Sorts the polygons into four lists, by triangle or quad and by lit or not. Each polygon is a
// vertex count followed by three values per vertex, so a triangle takes 1 + 9 = 10 values of
// polygons and 6 of coords, and a quad 13 and 8.
bool MainCanvas::createModelPlugin(PluginModel& m, const std::vector<int32_t>& polygons,
                                   const std::vector<int32_t>& coords, const std::vector<int32_t>& lights,
                                   std::string& why) {
  // Building in a copy keeps the name and colours already set in m and leaves m unchanged when a
  // later polygon is refused.
  PluginModel out = m;
  size_t p = 0, c = 0, face = 0;
  while (p < polygons.size()) {
    int32_t n = polygons[p++];
    if (n != 3 && n != 4) {
      why = "polygon " + std::to_string(face) + " has " + std::to_string(n) + " vertices";
      return false;
    }
    size_t nv = static_cast<size_t>(n);
    // p never exceeds the size here, so the subtraction cannot wrap around.
    if (polygons.size() - p < nv * 3) {
      why = "the polygon file ends inside polygon " + std::to_string(face);
      return false;
    }
    if (coords.size() - c < nv * 2 || c > coords.size()) {
      why = "the coordinate file is shorter than the polygons need";
      return false;
    }
    // An empty lights means that no light file was given; a given one needs an entry for each
    // polygon. Surplus entries are ignored, as are surplus coordinates.
    if (!lights.empty() && face >= lights.size()) {
      why = "the light file is shorter than the polygons need";
      return false;
    }
    // A negative light value marks the polygon as lit; zero and positive values do not.
    bool lit = !lights.empty() && lights[face] < 0;
    PluginPrimitive& pr = n == 3 ? (lit ? out.triP : out.triN) : (lit ? out.quadP : out.quadN);
    pr.vertices.insert(pr.vertices.end(), polygons.begin() + static_cast<std::ptrdiff_t>(p),
                       polygons.begin() + static_cast<std::ptrdiff_t>(p + nv * 3));
    pr.texcoords.insert(pr.texcoords.end(), coords.begin() + static_cast<std::ptrdiff_t>(c),
                        coords.begin() + static_cast<std::ptrdiff_t>(c + nv * 2));
    p += nv * 3;
    c += nv * 2;
    face++;
  }
  if (face == 0) {
    why = "the polygon file holds no polygon";
    return false;
  }
  m = std::move(out);
  return true;
}

// Lenient reader for description values: each field between commas yields exactly one number, and
// text after its digits is ignored. "12x, ,-5" gives 12, 0 and -5. A trailing comma adds a 0, so
// "1,2,3," has four values and fails a count of three.
std::vector<int32_t> MainCanvas::CSVtoArray(const std::string& text) {
  std::vector<int32_t> out;
  if (text.empty()) return out;
  size_t i = 0;
  while (true) {
    size_t j = i;
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) j++;
    bool neg = false;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) neg = text[j++] == '-';
    int64_t v = 0;
    // Once v passes INT32_MAX it stops growing but the digits are still consumed, so 99999999999
    // cannot overflow and is clamped to 2147483647 below.
    for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; j++)
      if (v <= INT32_MAX) v = v * 10 + (text[j] - '0');
    v = neg ? -v : v;
    out.push_back(static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v));
    size_t comma = text.find(',', i);
    if (comma == std::string::npos) break;
    i = comma + 1;
  }
  return out;
}

// Strict reader for the integer files: numbers are separated by commas or control bytes such as
// line ends, and one bad token fails the file. "1, 2,,3" gives 1, 2 and 3, while "1 2" is refused
// because the blank lies inside the token. After a failure out may hold the numbers read so far.
bool MainCanvas::toALY(const std::string& path, std::vector<int32_t>& out, std::string& why) {
  std::string text;
  out.clear();
  if (!readAll(path, text)) {
    why = "the file " + path + " does not open";
    return false;
  }
  std::string tok;
  auto flush = [&]() {
    // Blanks around a number are allowed; an empty token is skipped.
    size_t a = tok.find_first_not_of(' '), b = tok.find_last_not_of(' ');
    std::string t = a == std::string::npos ? "" : tok.substr(a, b - a + 1);
    tok.clear();
    if (t.empty()) return true;
    int32_t v;
    if (t.size() > 1023 || !parseInt32(t, v)) {
      why = "the file " + path + " holds " + (t.size() > 40 ? t.substr(0, 40) + "…" : t) +
            ", not a 32-bit integer";
      return false;
    }
    out.push_back(v);
    return true;
  };
  for (char ch : text) {
    if (ch == ',' || static_cast<unsigned char>(ch) < 32) {
      if (!flush()) return false;
    } else {
      tok += ch;
    }
  }
  // The last number may have no separator after it, so what remains in tok is handled here.
  return flush();
}

// ---- state of the plug-ins for the driver's dump ----

namespace {

/// Writes `plugins`: one object per loaded model, in model order.
void writePlugins(const MainCanvas& mc, StateValue& s) {
  StateValue a = StateValue::array();
  for (size_t i = 0; i < mc.m_modelPlugin.size(); i++) {
    const PluginModel& m = mc.m_modelPlugin[i];
    StateValue o;
    o.set("name", StateValue::str(m.name));
    o.set("houseLv", StateValue::num(mc.m_iMPHL[i]));
    o.set("officeLv", StateValue::num(mc.m_iMPOL[i]));
    o.set("tri", StateValue::num(m.triangles()));
    o.set("quad", StateValue::num(m.quads()));
    o.set("lit", StateValue::num(m.lit()));
    int wh[2] = {mc.m_texPlugin[i].w, mc.m_texPlugin[i].h};
    o.set("texture", StateValue::numbers(wh, wh + 2));
    a.items.push_back(std::move(o));
  }
  s.set("plugins", a);
}

// Registration happens while this constant is initialised, before any plug-in is loaded by it; the
// lambda reads the size when it is called. The count is registered only if the first registration
// returned true.
const bool g_pluginsRegistered = StateDump::add("plugins", writePlugins) &&
                                 StateDump::addCount("plugin", [] {
                                   return static_cast<int64_t>(Building::m_aModelLv.size());
                                 });

}  // namespace
