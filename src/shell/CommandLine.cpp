/** @file CommandLine.cpp  Reading the command line: switches anywhere after the fifth character. */
#include "shell/CommandLine.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

/// Copies a path from p: bytes up to the first blank or control byte (32 or less), at most 259. Paths
/// are UTF-8 bytes here, so bytes of 0x80 and above belong to the path.
/// Returns the number of bytes copied.
size_t copyPath(const std::string& s, size_t p, char (&dst)[260]) {
  size_t n = 0;
  while (p + n < s.size() && n < 259 && static_cast<unsigned char>(s[p + n]) > 32) {
    dst[n] = s[p + n];
    n++;
  }
  dst[n] = 0;
  return n;
}

/// The usual decimal conversion of the text at p (leading blanks, a sign, digits), kept to int range.
int readInt(const std::string& s, size_t p) {
  if (p >= s.size()) return 0;
  const char* c = s.c_str() + p;
  errno = 0;
  long v = std::strtol(c, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

/// Walks the line from its sixth character; a '-' and the letter after it make a switch, every other
/// byte is passed over.
CommandLine parseCommandLine(const std::string& line) {
  CommandLine cl;
  size_t p = 5;
  while (p < line.size()) {
    if (line[p] != '-') {
      p++;
      continue;
    }
    // --load FILE: a save file to continue at once; the whole next word is the file.
    if (line.compare(p, 6, "--load") == 0 && (p + 6 == line.size() || line[p + 6] == ' ')) {
      p += 6;
      while (p < line.size() && line[p] == ' ') p++;
      p += copyPath(line, p, cl.sLoad);
      while (p < line.size() && static_cast<unsigned char>(line[p]) > 32) p++;  // beyond 259 bytes
      continue;
    }
    p++;
    if (p >= line.size()) break;
    char sw = line[p++];
    switch (sw) {
      case 'C':
        p += copyPath(line, p, cl.sCSV);
        break;
      case 'D':
        p += copyPath(line, p, cl.sDXF);
        break;
      case 'X':
        p += copyPath(line, p, cl.sXML);
        break;
      case 's':
        p += copyPath(line, p, cl.sSocket);
        break;
      case 'w':
        cl.bW = true;
        cl.iWidth = readInt(line, p);
        break;
      case 'h':
        cl.bH = true;
        cl.iHeight = readInt(line, p);
        break;
      case 'x':
        cl.bX = true;
        cl.iX = readInt(line, p);
        break;
      case 'y':
        cl.bY = true;
        cl.iY = readInt(line, p);
        break;
      case 'p':
        cl.bPopup = true;
        break;
      case 't':
        cl.bTool = true;
        break;
      case 'a':
        cl.bAlpha = true;
        if (p < line.size() && line[p] >= '0' && line[p] <= '9') cl.iAlpha = readInt(line, p);
        break;
      case 'c':
        cl.bColorKey = true;
        break;
      default:
        break;  // not a switch of ours: the letter is passed over
    }
  }
  if (cl.layered()) cl.bTool = false;
  return cl;
}

/// Program path, then every argument, each after one space.
std::string joinCommandLine(int argc, const char* const* argv) {
  std::string s;
  for (int i = 0; i < argc; i++) {
    if (i > 0) s += ' ';
    s += argv[i];
  }
  return s;
}
