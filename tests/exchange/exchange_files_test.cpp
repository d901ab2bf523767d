/** @file exchange_files_test.cpp  The library loader, the dialog program, the path entry's patterns, zip selections
 *  and BMP pictures. */
#include <sys/stat.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/BmpFile.h"
#include "exchange/ExchangeLib.h"
#include "exchange/ImportFiles.h"
#include "gml_fixture.h"
#include "platform/FileDialog.h"
#include "shell/MainCanvas.h"
#include "ui/QVWnd.h"

using gml_test::real;
using gml_test::Scratch;

// The loader's switches are static and so shared by every test in this process, which is why the
// test puts them back at its end.
TEST(ExchangeLib, FindsLinkedInLibrariesAndNamesMissingOnes) {
  EXPECT_TRUE(ExchangeLib::available("ary2xml"));
  EXPECT_NE(ExchangeLib::symbol("ary2xml", "xmlReadItem"), nullptr);
  EXPECT_EQ(ExchangeLib::symbol("ary2xml", "noSuchFunction"), nullptr);
  EXPECT_NE(ExchangeLib::symbol("ary2dxf", "dxf2ary"), nullptr);
  EXPECT_NE(ExchangeLib::symbol("ary2csv", "CSV_division"), nullptr);
  EXPECT_FALSE(ExchangeLib::available("ary2nothing"));
  EXPECT_EQ(ExchangeLib::missingMessage("ary2csv").toUtf8(), "ライブラリがありません(libary2csv.so)");
  EXPECT_EQ(ExchangeLib::fileName("ary2dxf"), "libary2dxf.so");
  // Looked up beside the executable, then in ../lib/ensen from it.
  std::vector<std::string> dirs = ExchangeLib::searchDirs();
  ASSERT_EQ(dirs.size(), 2u);
  EXPECT_EQ(dirs[1], dirs[0] + "/../lib/ensen");
  Scratch s;
  // With the built-ins off, only the search folders count. The scratch folder is still empty, so
  // the library that was found a moment ago is now missing.
  ExchangeLib::useBuiltins(false);
  ExchangeLib::setSearchDirs({s.dir()});
  EXPECT_FALSE(ExchangeLib::available("ary2xml"));
  s.write("libary2xml.so", "not a library");  // a broken file is no library either
  EXPECT_FALSE(ExchangeLib::available("ary2xml"));
  ExchangeLib::useBuiltins(true);
  ExchangeLib::setSearchDirs({});
  EXPECT_TRUE(ExchangeLib::available("ary2xml"));
}

// Only the argument lists are compared here and no program runs. Both programs are told to answer
// with one path a line, so a path with spaces stays whole; kdialog takes its filter as patterns, a
// bar and then the label, the reverse of zenity's order.
TEST(FileDialog, ArgumentVectors) {
  FileDialog::Request r;
  r.many = true;
  r.title = "沿線箱庭物語";
  r.filterName = "XMLファイル";
  r.patterns = {"*.xml", "*.zip"};
  EXPECT_EQ(FileDialog::arguments("zenity", r),
            (std::vector<std::string>{"zenity", "--file-selection", "--title=沿線箱庭物語", "--multiple", "--separator=\n",
                                      "--file-filter=XMLファイル | *.xml *.zip"}));
  EXPECT_EQ(FileDialog::arguments("kdialog", r),
            (std::vector<std::string>{"kdialog", "--title", "沿線箱庭物語", "--getopenfilename", ".",
                                      "*.xml *.zip|XMLファイル", "--multiple", "--separate-output"}));
  // Without a filter name, patterns or the many flag, the filter and multiple-choice arguments
  // drop out altogether.
  FileDialog::Request save;
  save.save = true;
  save.title = "t";
  EXPECT_EQ(FileDialog::arguments("zenity", save),
            (std::vector<std::string>{"zenity", "--file-selection", "--title=t", "--save", "--confirm-overwrite"}));
  EXPECT_EQ(FileDialog::arguments("kdialog", save),
            (std::vector<std::string>{"kdialog", "--title", "t", "--getsavefilename", "."}));
}

TEST(FileDialog, RunsTheProgramFoundOnThePathAndReadsItsAnswer) {
  Scratch s;
  // A stand-in zenity: prints its arguments one a line to a file, then answers two paths (or fails).
  std::string prog = s.write("zenity",
                             "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/args\"\n"
                             "[ -e \"$(dirname \"$0\")/cancel\" ] && exit 1\nprintf '/a/one.xml\\n/b/two files.xml\\n'\n");
  chmod(prog.c_str(), 0755);
  const char* old = std::getenv("PATH");
  // The value is copied before setenv runs, because the pointer from getenv may no longer hold
  // after the variable changes.
  std::string saved = old ? old : "";
  setenv("PATH", (s.dir() + ":" + saved).c_str(), 1);
  EXPECT_EQ(FileDialog::findProgram("zenity"), prog);
  FileDialog d;
  FileDialog::Request r;
  r.many = true;
  r.title = "x";
  ASSERT_TRUE(d.start(r));
  EXPECT_TRUE(d.running());
  std::vector<std::string> paths;
  d.finish(paths);
  EXPECT_EQ(paths, (std::vector<std::string>{"/a/one.xml", "/b/two files.xml"}));
  EXPECT_FALSE(d.running());
  EXPECT_EQ(d.poll(paths), 1);
  // A cancelled dialog (non-zero status) gives nothing.
  s.write("cancel", "");
  // The marker file makes the script exit with 1 before its printf, so the program starts normally
  // and only its status tells of the cancel.
  ASSERT_TRUE(d.start(r));
  d.finish(paths);
  EXPECT_TRUE(paths.empty());
  // PATH now names a folder that does not exist, so no dialog program can be found and start
  // itself fails.
  setenv("PATH", s.file("nothing-here").c_str(), 1);
  EXPECT_FALSE(d.start(r));
  setenv("PATH", saved.c_str(), 1);
}

TEST(PathEntry, PatternsPickEveryMatchInNameOrder) {
  Scratch s;
  // The files are made out of order, so the sorted result cannot come from the order of creation.
  // The star does not match a leading dot, which leaves .hidden.xml out.
  for (const char* n : {"b.xml", "a.xml", "c.txt", ".hidden.xml", "a2.xml"}) s.write(n, "x");
  mkdir(s.file("d.xml").c_str(), 0755);  // a folder is never picked
  std::vector<std::string> out;
  ASSERT_TRUE(MainCanvas::expandPath(s.file("*.xml"), true, out));
  // Names compare byte by byte: a.xml comes before a2.xml because the dot (0x2E) is less than the
  // digit 2 (0x32).
  EXPECT_EQ(out, (std::vector<std::string>{s.file("a.xml"), s.file("a2.xml"), s.file("b.xml")}));
  // The question mark stands for exactly one character, so a.xml does not match. The same vector
  // is passed again and holds only the new match, so earlier results are replaced, not added to.
  ASSERT_TRUE(MainCanvas::expandPath(s.file("a?.xml"), true, out));
  EXPECT_EQ(out, (std::vector<std::string>{s.file("a2.xml")}));
  EXPECT_FALSE(MainCanvas::expandPath(s.file("*.zip"), true, out));
  // Where one file is chosen, or without a pattern, the path is taken as it is.
  ASSERT_TRUE(MainCanvas::expandPath(s.file("*.xml"), false, out));
  EXPECT_EQ(out, (std::vector<std::string>{s.file("*.xml")}));
  ASSERT_TRUE(MainCanvas::expandPath("rel/name.xml", true, out));
  EXPECT_EQ(out, (std::vector<std::string>{"rel/name.xml"}));
}

TEST(PathEntry, TheEnteredTextReachesWhoAskedAndAnEmptyLineCancels) {
  MainCanvas mc;
  mc.setScreen();
  std::vector<std::string> got;
  int calls = 0;
  // The counter tells a cancelled or refused entry, which must not call back at all, from one that
  // calls back with an empty list.
  auto take = [&](MainCanvas&, const std::vector<std::string>& p) { got = p, calls++; };
  mc.openFile(file_filter::XML, true, take);
  EXPECT_EQ(mc.m_iDialog, 1);
  EXPECT_EQ(mc.m_sDialogFilter.toUtf8(), "XMLファイル");
  EXPECT_EQ(mc.m_b2IME, 1);  // the path entry (no dialog program under tests)
  EXPECT_EQ(QVW_Text::m_sa[QVWnd::getText(mc.m_iWndMsg, 0)].toUtf8(), "ファイル名:");
  // Blanks around the entered text are trimmed before the path is handed on.
  mc.finishPathEntry(TX("  dir/x.xml "));
  EXPECT_EQ(got, (std::vector<std::string>{"dir/x.xml"}));
  EXPECT_EQ(mc.m_iDialog, 0);
  EXPECT_EQ(mc.m_iMsgWait, 0);
  mc.saveFile(take);
  EXPECT_EQ(mc.m_iDialog, 2);
  // The count stays at 1 after this, yet the dialog state returns to 0: cancelling closes the
  // entry without telling the caller.
  mc.finishPathEntry(J_String());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(mc.m_iDialog, 0);
  // A pattern that matches nothing is refused with its name.
  Scratch s;
  mc.openFile(file_filter::XML, true, take);
  mc.finishPathEntry(J_String::fromUtf8(s.file("*.xml")));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(QVW_Text::m_sa[QVWnd::getText(mc.m_iWndMsg, 0)].toUtf8(), "読み込めません(*.xml)");
  EXPECT_EQ(mc.m_iMsgWait, -1);
}

namespace {

/// A zip archive of (name, bytes) members.
void makeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  // The members are bound by reference because libzip does not copy the buffers given to
  // zip_source_buffer. It reads them in zip_close, so the bytes must live until then; the 0 passed
  // as last argument keeps libzip from freeing them.
  for (auto& [name, bytes] : members) {
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ImportFiles, ZipMembersInNameOrder) {
  Scratch s;
  std::string big(3000, 'x');
  makeZip(s.file("t.ZIP"), {{"z/b.xml", "<b/>"}, {"readme.txt", "no"}, {"a.XML", "<a/>"}, {"dir/", ""},
                            {"big.xml", big}});
  // The limit of 2048 bytes lies below the 3000 of big.xml. That member is still listed by add and
  // is refused only when it is opened.
  ImportFiles f(2048);
  ASSERT_TRUE(f.add(s.file("t.ZIP"), ".xml"));
  ASSERT_TRUE(f.add(s.write("plain.xml", "<p/>"), ".xml"));
  ASSERT_EQ(f.files().size(), 4u);
  // Members are ordered by their full path in the archive but named without their folder: big.xml
  // comes before z/b.xml, though b.xml alone would sort first. The endings .ZIP and .XML match in
  // either case.
  EXPECT_EQ(f.files()[0].name, "a.XML");
  EXPECT_EQ(f.files()[1].name, "big.xml");
  EXPECT_EQ(f.files()[2].name, "b.xml");
  EXPECT_EQ(f.files()[3].name, "plain.xml");
  std::string p;
  ASSERT_TRUE(f.open(0, p));
  EXPECT_EQ(slurp(p), "<a/>");
  std::string first = p;
  ASSERT_TRUE(f.open(2, p));
  EXPECT_EQ(slurp(p), "<b/>");
  EXPECT_NE(p, first);  // a new name for every member
  EXPECT_FALSE(std::ifstream(first).good());  // and the one before is gone
  // A member over the limit is refused by its name.
  EXPECT_FALSE(f.open(1, p));
  EXPECT_EQ(f.error().toUtf8(), "読み込めません(big.xml)");
  ASSERT_TRUE(f.open(3, p));
  // A plain file is opened where it lies, under its own path, with no temporary copy.
  EXPECT_EQ(p, s.file("plain.xml"));
  // The real 8-tile zip.
  ImportFiles g;
  ASSERT_TRUE(g.add(real("dem5b/FG-GML-3624-30-DEM5B.zip"), ".xml"));
  ASSERT_EQ(g.files().size(), 8u);
  EXPECT_EQ(g.files()[0].name, "FG-GML-3624-30-76-DEM5B-20170202.xml");
  EXPECT_EQ(g.files()[7].name, "FG-GML-3624-30-98-DEM5B-20170202.xml");
  ASSERT_TRUE(g.open(7, p));
  EXPECT_EQ(slurp(p), slurp(real("dem5b/FG-GML-3624-30-98-DEM5B-20170202.xml")));
}

TEST(ImportFiles, RefusesWhatCannotBeRead) {
  Scratch s;
  makeZip(s.file("none.zip"), {{"a.txt", "x"}});
  struct Case {
    std::string path, message;
  };
  // The third archive is valid but has no .xml member, so add refuses it as a whole. The folder's
  // message gives its name without the trailing slash.
  const Case cases[] = {{s.file("missing.xml"), "読み込めません(missing.xml)"},
                        {s.dir() + "/", "読み込めません(" + ImportFiles::baseName(s.dir()) + ")"},
                        {s.file("none.zip"), "読み込めません(none.zip)"},
                        {s.write("bad.zip", "PK not really"), "読み込めません(bad.zip)"}};
  for (const Case& c : cases) {
    ImportFiles f;
    EXPECT_FALSE(f.add(c.path, ".xml")) << c.path;
    EXPECT_EQ(f.error().toUtf8(), c.message);
  }
}

namespace {

/// A BMP file: header, info header of hsize bytes, the palette or masks, then the rows as given.
std::vector<uint8_t> bmpFile(int w, int h, int bpp, uint32_t compression, const std::vector<uint8_t>& extra,
                             const std::vector<uint8_t>& rows, uint32_t hsize = 40) {
  // Numbers are stored low byte first. A negative height wraps to its two's complement, which
  // marks rows running top-down. hsize must be at least 20, since the compression field ends at
  // byte 34 = 14 + 20.
  std::vector<uint8_t> b(14 + hsize, 0);
  auto put32 = [&](size_t o, uint32_t v) {
    for (int i = 0; i < 4; i++) b[o + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  // The pixel offset skips both headers and the extra bytes: 14 + 40 + 8 = 62 for a palette of two
  // colours.
  put32(10, static_cast<uint32_t>(14 + hsize + extra.size()));
  put32(14, hsize);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  b[26] = 1;
  b[28] = static_cast<uint8_t>(bpp);
  put32(30, compression);
  b.insert(b.end(), extra.begin(), extra.end());
  b.insert(b.end(), rows.begin(), rows.end());
  put32(2, static_cast<uint32_t>(b.size()));
  return b;
}

}  // namespace

TEST(Bmp, DecodesEveryUncompressedKind) {
  std::vector<uint32_t> px;
  int w, h;
  // 24 bits, 2 × 2, bottom-up, rows padded to 4 bytes: blue, green / red, white.
  auto b24 = bmpFile(2, 2, 24, 0, {}, {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0});
  ASSERT_TRUE(bmp::decode(b24, px, w, h));
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  // Pixels come out as 0xRRGGBB from the top row down, so the second stored row, red and white,
  // leads. In the file each pixel is blue, green, red: the bytes 255, 0, 0 give 0x0000FF.
  EXPECT_EQ(px, (std::vector<uint32_t>{0xFF0000, 0xFFFFFF, 0x0000FF, 0x00FF00}));
  // 8 bits with a palette of two, top-down.
  auto b8 = bmpFile(3, -1, 8, 0, {0, 0, 0, 0, 0, 0x80, 0xFF, 0}, {1, 0, 1, 0});
  // The count lies 32 bytes into the info header, at 14 + 32 = 46. Palette entries are blue,
  // green, red and a spare byte, so entry 1 (0, 0x80, 0xFF) reads as 0xFF8000.
  b8[46] = 2;  // colours used
  ASSERT_TRUE(bmp::decode(b8, px, w, h));
  EXPECT_EQ(px, (std::vector<uint32_t>{0xFF8000, 0, 0xFF8000}));
  // 32 bits plain and with bit fields (here red and blue swapped by the masks).
  ASSERT_TRUE(bmp::decode(bmpFile(1, 1, 32, 0, {}, {1, 2, 3, 0}), px, w, h));
  EXPECT_EQ(px[0], 0x030201u);
  ASSERT_TRUE(bmp::decode(bmpFile(1, 1, 32, 3, {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0}, {1, 2, 3, 0}), px, w, h));
  // The bytes 1, 2, 3, 0 form the value 0x00030201. The red mask 0xFF picks 1, the green mask
  // 0xFF00 picks 2 and the blue mask 0xFF0000 picks 3.
  EXPECT_EQ(px[0], 0x010203u);
}

TEST(Bmp, RefusesOtherFiles) {
  std::vector<uint32_t> px;
  int w, h;
  // One 24-bit pixel padded to 4 bytes, a complete row for the 1 × 1 cases, so that those are
  // refused for the reason in their name and not for lack of data.
  const std::vector<uint8_t> row = {1, 2, 3, 0};
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  // Two rows of 2 pixels need 8 bytes each, 16 in all, and only 3 are there.
  std::vector<uint8_t> cut = bmpFile(2, 2, 24, 0, {}, {1, 2, 3});
  std::vector<uint8_t> notBmp = bmpFile(1, 1, 24, 0, {}, row);
  notBmp[0] = 'X';
  const Case cases[] = {
      {"run-length", bmpFile(1, 1, 8, 1, std::vector<uint8_t>(1024), row)},
      {"16 bits", bmpFile(1, 1, 16, 0, {}, row)},
      {"cut", cut},
      {"not a BMP", notBmp},
      {"no width", bmpFile(0, 1, 24, 0, {}, row)},
      {"too large", bmpFile(1 << 13, 1 << 13, 24, 0, {}, row)},
      {"short header", bmpFile(1, 1, 24, 0, {}, row, 20)},
      {"empty", {}},
  };
  for (const Case& c : cases) EXPECT_FALSE(bmp::decode(c.file, px, w, h)) << c.name;
  Scratch s;
  EXPECT_FALSE(bmp::read(s.dir(), px, w, h));
  EXPECT_FALSE(bmp::read(s.file("missing.bmp"), px, w, h));
}
