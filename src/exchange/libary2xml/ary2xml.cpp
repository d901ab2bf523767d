/** @file ary2xml.cpp  The XML exchange library: item and tuple readers over a kept pugixml parse, and the
 *  elevation-file writer. */
#include "exchange/ary2xml.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

/// The part of a qualified name after its prefix.
std::string_view localName(std::string_view name) {
  size_t c = name.rfind(':');
  return c == std::string_view::npos ? name : name.substr(c + 1);
}

/// One parsed file and the matches of every tag asked for so far.
struct Parsed {
  std::string path;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  struct timespec mtime = {};
  bool ok = false;
  pugi::xml_document doc;
  std::unordered_map<std::string, std::vector<pugi::xpath_node>> lists;
  std::string scratch;  ///< text of an element made of several text children
};

std::mutex g_lock;
std::unique_ptr<Parsed> g_parsed;

bool sameFile(const Parsed& p, const char* file, const struct stat& st) {
  return p.path == file && p.dev == st.st_dev && p.ino == st.st_ino && p.size == st.st_size &&
         p.mtime.tv_sec == st.st_mtim.tv_sec && p.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

/// The kept parse of file (parsing it when another file or another version of it is kept); null when it
/// cannot be read or is not well-formed XML.
Parsed* parsed(const char* file) {
  struct stat st;
  if (!file || stat(file, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  if (g_parsed && sameFile(*g_parsed, file, st)) return g_parsed->ok ? g_parsed.get() : nullptr;
  g_parsed.reset();
  auto p = std::make_unique<Parsed>();
  p->path = file;
  p->dev = st.st_dev;
  p->ino = st.st_ino;
  p->size = st.st_size;
  p->mtime = st.st_mtim;
  pugi::xml_parse_result r = p->doc.load_file(file, pugi::parse_default, pugi::encoding_auto);
  p->ok = r.status == pugi::status_ok && p->doc.document_element();
  g_parsed = std::move(p);
  return g_parsed->ok ? g_parsed.get() : nullptr;
}

/// Every element whose local name is name, in document order.
std::vector<pugi::xpath_node> elementsNamed(const pugi::xml_document& doc, std::string_view name) {
  std::vector<pugi::xpath_node> out;
  std::string_view want = localName(name);
  std::vector<pugi::xml_node> stack{doc.document_element()};
  while (!stack.empty()) {
    pugi::xml_node n = stack.back();
    stack.pop_back();
    if (localName(n.name()) == want) out.emplace_back(n);
    // children pushed last first, so that they come off the stack in document order
    pugi::xml_node c = n.last_child();
    for (; c; c = c.previous_sibling())
      if (c.type() == pugi::node_element) stack.push_back(c);
  }
  return out;
}

/// The matches of tag: element names, "@ATTR NAME" (the elements of NAME) or an XPath expression.
const std::vector<pugi::xpath_node>& matches(Parsed& p, const std::string& tag) {
  auto it = p.lists.find(tag);
  if (it != p.lists.end()) return it->second;
  std::vector<pugi::xpath_node> list;
  if (!tag.empty() && (tag[0] == '/' || tag[0] == '(')) {
    try {
      pugi::xpath_query q(tag.c_str());
      if (q) {
        pugi::xpath_node_set set = q.evaluate_node_set(p.doc);
        set.sort();
        list.assign(set.begin(), set.end());
      }
    } catch (const pugi::xpath_exception&) {
      list.clear();
    }
  } else if (!tag.empty() && tag[0] == '@') {
    size_t sp = tag.find(' ');
    if (sp != std::string::npos) list = matches(p, tag.substr(sp + 1));
  } else {
    list = elementsNamed(p.doc, tag);
  }
  return p.lists.emplace(tag, std::move(list)).first->second;
}

/// The text of an element: its text children joined.
std::string_view elementText(Parsed& p, pugi::xml_node n) {
  pugi::xml_node first;
  int count = 0;
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_pcdata && c.type() != pugi::node_cdata) continue;
    if (count++ == 0) first = c;
  }
  if (count == 0) return {};
  if (count == 1) return first.value();
  p.scratch.clear();
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) p.scratch += c.value();
  return p.scratch;
}

/// Attribute attr of n or of its nearest ancestor holding it (matched by local name).
std::string_view inheritedAttribute(pugi::xml_node n, std::string_view attr) {
  for (; n && n.type() == pugi::node_element; n = n.parent())
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
      if (localName(a.name()) == attr) return a.value();
  return {};
}

/// The text of match m of tag.
std::string_view matchText(Parsed& p, const std::string& tag, const pugi::xpath_node& m) {
  if (!tag.empty() && tag[0] == '@') {
    size_t sp = tag.find(' ');
    return inheritedAttribute(m.node(), std::string_view(tag).substr(1, sp - 1));
  }
  if (m.attribute()) return m.attribute().value();
  return elementText(p, m.node());
}

/// The first element named name (its text), or an empty view when there is none.
bool firstText(Parsed& p, const char* name, std::string_view& out) {
  const std::vector<pugi::xpath_node>& l = matches(p, name);
  if (l.empty()) return false;
  out = matchText(p, name, l[0]);
  return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// Two whole numbers separated by blanks, nothing else.
bool twoIntegers(std::string_view s, int64_t v[2]) {
  size_t i = 0;
  for (int k = 0; k < 2; k++) {
    while (i < s.size() && isBlank(s[i])) i++;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    size_t d = i;
    int64_t n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      if (n > 1000000000000LL) return false;
      n = n * 10 + (s[i++] - '0');
    }
    if (i == d) return false;
    v[k] = neg ? -n : n;
  }
  while (i < s.size() && isBlank(s[i])) i++;
  return i == s.size();
}

/// Label of a tuple to its kind.
int kindOf(std::string_view label) {
  if (label == "海水面") return 0;
  if (label == "内水面") return 1;
  if (label.empty() || label.size() > 2) return -1;
  int k = 0;
  for (char c : label) {
    if (c < '0' || c > '9') return -1;
    k = k * 10 + (c - '0');
  }
  return k <= 48 ? k : -1;
}

enum class Value { Height, NoData, Bad };

/// A decimal text in metres to R units, rounded half away from zero; −9999 is no data.
Value heightOf(std::string_view s, int& z, bool& clamped) {
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  int64_t whole = 0;
  size_t d = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    if (whole < 100000000) whole = whole * 10 + (s[i] - '0');
    i++;
  }
  bool digits = i > d;
  int tenth = 0, round = 0;
  bool fractionZero = true;
  if (i < s.size() && s[i] == '.') {
    i++;
    size_t f = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      size_t pos = i - f;
      if (pos == 0) tenth = s[i] - '0';
      if (pos == 1) round = s[i] >= '5' ? 1 : 0;
      if (s[i] != '0') fractionZero = false;
      i++;
    }
    digits = digits || i > f;
  }
  if (!digits || i != s.size()) return Value::Bad;
  if (neg && whole == 9999 && fractionZero) return Value::NoData;
  int64_t r = whole * 10 + tenth + round;
  clamped = r > 32767;
  if (clamped) r = 32767;
  z = static_cast<int>(neg ? -r : r);
  return Value::Height;
}

/// Output of the writer: a buffered file that remembers any failure.
struct Out {
  FILE* f = nullptr;
  bool failed = false;
  void put(std::string_view s) {
    if (!failed && fwrite(s.data(), 1, s.size(), f) != s.size()) failed = true;
  }
};

/// Degrees × 10⁷ as a decimal text with seven decimals.
std::string degrees(int64_t v) {
  char b[40];
  int64_t a = v < 0 ? -v : v;
  std::snprintf(b, sizeof b, "%s%lld.%07lld", v < 0 ? "-" : "", static_cast<long long>(a / 10000000),
                static_cast<long long>(a % 10000000));
  return b;
}

/// One tuple: label and metres with one decimal.
void putTuple(Out& o, int kind, int z, bool kinds) {
  char b[48];
  const char* label;
  char num[16];
  if (kinds && kind == 0) {
    label = "海水面";
  } else if (kinds && kind == 1) {
    label = "内水面";
  } else if (kinds && kind >= 2) {
    std::snprintf(num, sizeof num, "%d", kind);
    label = num;
  } else {
    label = z == ARY2XML_NO_DATA ? "データなし" : "地表面";
  }
  if (z == ARY2XML_NO_DATA) {
    std::snprintf(b, sizeof b, "%s,-9999.0\n", label);
  } else {
    int a = z < 0 ? -z : z;
    std::snprintf(b, sizeof b, "%s,%s%d.%d\n", label, z < 0 ? "-" : "", a / 10, a % 10);
  }
  o.put(b);
}

}  // namespace

extern "C" ARY2XML_API uint32_t xmlReadItem(const char* file, const char* tag, char* buf, uint32_t size, uint32_t* need,
                                uint32_t start) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (need) *need = 0;
  if (buf && size > 0) buf[0] = 0;
  if (!tag) return 0;
  Parsed* p = parsed(file);
  if (!p) return 0;
  std::string t(tag);
  const std::vector<pugi::xpath_node>& l = matches(*p, t);
  if (start >= l.size()) return 0;
  std::string_view text = matchText(*p, t, l[start]);
  if (need) *need = static_cast<uint32_t>(std::min<size_t>(text.size(), UINT32_MAX));
  if (buf && size > 0) {
    size_t n = std::min<size_t>(text.size(), size - 1);
    if (n > 0) std::memcpy(buf, text.data(), n);
    buf[n] = 0;
  }
  return start + 1;
}

extern "C" ARY2XML_API int32_t xmlReadTuple(const char* file, int8_t* kinds, int16_t* z, int32_t cells, int32_t* clamped) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (clamped) *clamped = 0;
  if (!kinds || !z || cells < 0) return ARY2XML_ERR_ARGS;
  Parsed* p = parsed(file);
  if (!p) return ARY2XML_ERR_READ;
  std::string_view lowT, highT, startT, order, tuples;
  int64_t low[2] = {0, 0}, high[2], st[2] = {0, 0};
  if (firstText(*p, "gml:low", lowT) && !twoIntegers(lowT, low)) return ARY2XML_ERR_GRID;
  if (!firstText(*p, "gml:high", highT) || !twoIntegers(highT, high)) return ARY2XML_ERR_GRID;
  const int64_t cols = high[0] - low[0] + 1, rows = high[1] - low[1] + 1;
  if (cols <= 0 || rows <= 0) return ARY2XML_ERR_GRID;
  if (cols * rows > cells) return ARY2XML_ERR_CELLS;
  if (firstText(*p, "@order gml:sequenceRule", order) && !order.empty() && order != "+x-y") return ARY2XML_ERR_GRID;
  if (firstText(*p, "gml:startPoint", startT)) {
    if (!twoIntegers(startT, st)) return ARY2XML_ERR_GRID;
    st[0] -= low[0];
    st[1] -= low[1];
  }
  if (st[0] < 0 || st[1] < 0 || st[0] >= cols || st[1] >= rows) return ARY2XML_ERR_GRID;
  if (!firstText(*p, "gml:tupleList", tuples)) return ARY2XML_ERR_GRID;
  const int64_t total = cols * rows;
  std::memset(kinds, -1, static_cast<size_t>(total));
  for (int64_t i = 0; i < total; i++) z[i] = ARY2XML_NO_DATA;
  int64_t cell = st[1] * cols + st[0];
  int32_t valid = 0, cut = 0;
  size_t i = 0;
  const size_t n = tuples.size();
  const char* s = tuples.data();
  while (true) {
    while (i < n && isBlank(s[i])) i++;
    if (i >= n) break;
    size_t b = i, comma = std::string_view::npos;
    while (i < n && !isBlank(s[i])) {
      if (s[i] == ',') {
        if (comma != std::string_view::npos) return ARY2XML_ERR_TUPLE;
        comma = i;
      }
      i++;
    }
    if (cell >= total) return ARY2XML_ERR_PAST;
    std::string_view label, value(s + b, i - b);
    if (comma != std::string_view::npos) {
      label = std::string_view(s + b, comma - b);
      value = std::string_view(s + comma + 1, i - comma - 1);
    }
    int h = 0;
    bool over = false;
    Value v = heightOf(value, h, over);
    if (v == Value::Bad) return ARY2XML_ERR_TUPLE;
    kinds[cell] = static_cast<int8_t>(kindOf(label));
    if (v == Value::Height) {
      z[cell] = static_cast<int16_t>(h);
      valid++;
      if (over) cut++;
    }
    cell++;
  }
  if (clamped) *clamped = cut;
  return valid;
}

extern "C" ARY2XML_API int32_t ary2xml(const int16_t* z, const int8_t* kinds, int32_t cols, int32_t rows, int32_t ms, double lat,
                           double lon, const char* file) {
  if (!z || !file || !*file || cols <= 0 || rows == 0 || ms <= 0) return ARY2XML_ERR_ARGS;
  if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) >= 90 || std::fabs(lon) > 360)
    return ARY2XML_ERR_ARGS;
  const bool southFirst = rows < 0;
  const int64_t nr = southFirst ? -static_cast<int64_t>(rows) : rows;
  const int64_t lat7 = std::llround(lat * 1e7), lon7 = std::llround(lon * 1e7);
  const int64_t h7 = nr * 9 * ms;
  // The width is rounded down: a reader that places column j at j × width / cols × cos(lat) / (9 × ms) meshes
  // then finds every sample at or just before its node, the last one still on a map of cols − 1 meshes.
  const int64_t w7 = static_cast<int64_t>(std::floor(static_cast<double>(cols) * 9 * ms / std::cos(lat * M_PI / 180)));

  // The temporary file beside the target, renamed over it once every byte is written.
  std::string path(file);
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string tmp;
  int fd = -1;
  for (int k = 0; k < 100 && fd < 0; k++) {
    tmp = dir + "." + base + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(k);
    fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return ARY2XML_ERR_WRITE;
  Out o;
  o.f = fdopen(fd, "w");
  if (!o.f) {
    close(fd);
    unlink(tmp.c_str());
    return ARY2XML_ERR_WRITE;
  }
  std::vector<char> buffer(1 << 16);
  setvbuf(o.f, buffer.data(), _IOFBF, buffer.size());

  o.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  o.put("<Dataset xmlns=\"http://fgd.gsi.go.jp/spec/2008/FGD_GMLSchema\" xmlns:gml=\"http://www.opengis.net/gml/3.2\""
        " gml:id=\"Dataset1\">\n");
  o.put("<DEM gml:id=\"DEM001\">\n<type>5mメッシュ（標高）</type>\n<coverage gml:id=\"DEM001-3\">\n");
  o.put("<gml:boundedBy><gml:Envelope srsName=\"fguuid:jgd2011.bl\">\n");
  o.put("<gml:lowerCorner>" + degrees(lat7) + " " + degrees(lon7) + "</gml:lowerCorner>\n");
  o.put("<gml:upperCorner>" + degrees(lat7 + h7) + " " + degrees(lon7 + w7) + "</gml:upperCorner>\n");
  o.put("</gml:Envelope></gml:boundedBy>\n");
  o.put("<gml:gridDomain><gml:Grid dimension=\"2\" gml:id=\"DEM001-4\"><gml:limits><gml:GridEnvelope>\n");
  o.put("<gml:low>0 0</gml:low>\n<gml:high>" + std::to_string(cols - 1) + " " + std::to_string(nr - 1) +
        "</gml:high>\n");
  o.put("</gml:GridEnvelope></gml:limits><gml:axisLabels>x y</gml:axisLabels></gml:Grid></gml:gridDomain>\n");
  o.put("<gml:rangeSet><gml:DataBlock><gml:rangeParameters><gml:QuantityList uom=\"DEM構成点\"/>"
        "</gml:rangeParameters>\n<gml:tupleList>\n");
  for (int64_t r = 0; r < nr && !o.failed; r++) {
    int64_t row = southFirst ? nr - 1 - r : r;  // the file's rows run from the north
    for (int64_t c = 0; c < cols; c++) {
      size_t i = static_cast<size_t>(row * cols + c);
      putTuple(o, kinds ? kinds[i] : -1, z[i], kinds != nullptr);
    }
  }
  o.put("</gml:tupleList>\n</gml:DataBlock></gml:rangeSet>\n");
  o.put("<gml:coverageFunction><gml:GridFunction><gml:sequenceRule order=\"+x-y\">Linear</gml:sequenceRule>"
        "<gml:startPoint>0 0</gml:startPoint></gml:GridFunction></gml:coverageFunction>\n");
  o.put("</coverage>\n</DEM>\n</Dataset>\n");
  bool ok = !o.failed && fflush(o.f) == 0 && fsync(fileno(o.f)) == 0;
  ok = fclose(o.f) == 0 && ok;
  if (ok) ok = rename(tmp.c_str(), file) == 0;
  if (!ok) {
    unlink(tmp.c_str());
    return ARY2XML_ERR_WRITE;
  }
  return 0;
}

extern "C" ARY2XML_API void xmlRelease(void) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_parsed.reset();
}
