/** @file dxf_write.cpp  ary2dxf: track segments written as an AC1015 DXF drawing through dxflib's writer. */
#include <dl_dxf.h>
#include <dl_writer_ascii.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "exchange/ary2dxf.h"
#include "exchange/libary2dxf/dxf_text.h"

namespace {

/// dxflib's writer with every group written into a string instead of its own file stream, so that the
/// caller can check the bytes reach the disk. Reals take their shortest exact decimal form.
class StringWriter : public DL_WriterA {
 public:
  StringWriter() : DL_WriterA("", DL_Codes::AC1015) {}
  // Mutable because the overridden writer methods are const. Groups are appended in call order, so
  // the order of calls is the order of the drawing.
  mutable std::string text;

  void dxfReal(int gc, double value) const override {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, r.ptr);
    // A whole number gets a decimal part, so 100 becomes "100.0". Text with an exponent stays as
    // it is, and the 'n' catches inf and nan.
    if (s.find_first_of(".en") == std::string::npos) s += ".0";
    dxfString(gc, s);
  }
  void dxfInt(int gc, int value) const override { dxfString(gc, std::to_string(value)); }
  void dxfHex(int gc, int value) const override {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(value));
    dxfString(gc, buf);
  }
  // Null is written as an empty value, since dropping the group would lose its code line as well.
  void dxfString(int gc, const char* value) const override { dxfString(gc, std::string(value ? value : "")); }
  void dxfString(int gc, const std::string& value) const override {
    char code[16];
    // Codes are right-aligned to three places: 8 has two blanks before it, 1001 takes four digits.
    // The value follows on a line of its own, so it must not contain a line break.
    std::snprintf(code, sizeof code, "%3d\n", gc);
    text += code;
    text += value;
    text += '\n';
  }
};

const char* const kLayers[4] = {"secchi", "kouka", "horiwari", "tunnel"};

/// The layer name of a slot: up to 15 bytes before the first zero; empty when it holds anything other
/// than printable ASCII.
std::string layerName(const char (&slot)[16]) {
  std::string s;
  // The sixteenth byte is not read, so a slot without a terminating zero is accepted.
  for (int i = 0; i < 15 && slot[i] != 0; i++) {
    unsigned char c = static_cast<unsigned char>(slot[i]);
    // The space 0x20 is refused too, as is a CP932 lead byte such as 0x83; one such byte empties
    // the whole name.
    if (c < 0x21 || c > 0x7E) return "";
    s += static_cast<char>(c);
  }
  return s;
}

/// Writes the whole text to a temporary file beside file and renames it over file; false (nothing left
/// behind) when any step fails.
bool writeReplacing(const std::string& file, const std::string& text) {
  // Same directory as the target, so the rename stays within one file system; the process id keeps
  // two processes from sharing a temporary file.
  std::string tmp = file + ".tmp" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  bool ok = true;
  while (ok && done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure, or the loop would not end.
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  // The data is synced before the rename, so that after a crash the target name does not stand for
  // unwritten content.
  if (ok && ::fsync(fd) != 0) ok = false;
  // Closed even after an earlier failure, and an error reported only here still prevents the
  // rename.
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) ok = false;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

}  // namespace

extern "C" int32_t ary2dxf(const int32_t* xyz, const char (*layers)[16], const int8_t* classes, int32_t count,
                           const char* file) {
  // A count of 0 may come with null arrays and gives a drawing without entities.
  if (!file || !*file || count < 0 || (count > 0 && (!xyz || !layers || !classes))) return 0;
  // All names are checked before any output, so one bad slot leaves an existing file untouched.
  for (int32_t i = 0; i < count; i++)
    if (layerName(layers[i]).empty()) return 0;
  try {
    DL_Dxf dxf;
    StringWriter dw;
    // writeHeader leaves the HEADER section open; the variables below belong to it until
    // sectionEnd.
    dxf.writeHeader(dw);
    dw.dxfString(9, "$INSUNITS");
    // 6 means metres, the unit metresOfR writes; dxf2ary reads it back with factor 1.0.
    dw.dxfInt(70, 6);
    dw.dxfString(9, "$DWGCODEPAGE");
    dw.dxfString(3, "ANSI_932");
    dw.sectionEnd();

    dw.sectionTables();
    dxf.writeVPort(dw);
    dw.tableLinetypes(3);
    dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
    dw.tableEnd();
    // Five counts layer "0" and the four names of kLayers; keep it in step with that array.
    dw.tableLayers(5);
    dxf.writeLayer(dw, DL_LayerData("0", 0), DL_Attributes("", DL_Codes::white, 100, "CONTINUOUS", 1.0));
    for (const char* name : kLayers)
      dxf.writeLayer(dw, DL_LayerData(name, 0), DL_Attributes("", DL_Codes::white, 100, "CONTINUOUS", 1.0));
    dw.tableEnd();
    dw.tableStyle(1);
    dxf.writeStyle(dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
    dw.tableEnd();
    dxf.writeView(dw);
    dxf.writeUcs(dw);
    dw.tableAppid(2);
    dxf.writeAppid(dw, "ACAD");
    // Extended data may only use a registered application name, and each LINE below carries ENSEN
    // data.
    dxf.writeAppid(dw, "ENSEN");
    dw.tableEnd();
    dxf.writeDimStyle(dw, 1, 1, 1, 1, 1);
    // writeBlockRecord leaves its table open, hence the tableEnd after it.
    dxf.writeBlockRecord(dw);
    dw.tableEnd();
    dw.sectionEnd();

    dw.sectionBlocks();
    dxf.writeBlock(dw, DL_BlockData("*Model_Space", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(dw, "*Model_Space");
    dxf.writeBlock(dw, DL_BlockData("*Paper_Space", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(dw, "*Paper_Space");
    dxf.writeBlock(dw, DL_BlockData("*Paper_Space0", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(dw, "*Paper_Space0");
    dw.sectionEnd();

    dw.sectionEntities();
    for (int32_t i = 0; i < count; i++) {
      // Six values per segment; the index is widened first, as 400,000,000 × 6 exceeds 32 bits.
      const int32_t* p = xyz + static_cast<size_t>(i) * 6;
      dw.entity("LINE");
      dw.dxfString(100, "AcDbEntity");
      dw.dxfString(8, layerName(layers[i]));
      dw.dxfString(100, "AcDbLine");
      // Start x, y, z, then end x, y, z. dxf2ary returns each point as z, y, x instead.
      const int codes[6] = {10, 20, 30, 11, 21, 31};
      // Formatted from the integer without passing through a double, so no rounding can enter.
      for (int k = 0; k < 6; k++) dw.dxfString(codes[k], dxftext::metresOfR(p[k]));
      // The 1070 value must follow this name, because dxf2ary takes the class only after 1001
      // ENSEN. It reads back 4, 6, 8, 12 and 24 unchanged and turns other values into 12.
      dw.dxfString(1001, "ENSEN");
      dw.dxfInt(1070, classes[i]);
    }
    dw.sectionEnd();
    dxf.writeObjects(dw);
    dxf.writeObjectsEnd(dw);
    dw.dxfEOF();
    // The target is touched only now, once the whole drawing is in memory.
    return writeReplacing(file, dw.text) ? 1 : 0;
  } catch (...) {
    // Exceptions such as a failed allocation end here and do not cross the C interface.
    return 0;
  }
}
