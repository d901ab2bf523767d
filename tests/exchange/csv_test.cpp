// libary2csv: splitting station lines into fields and writing them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "exchange/ary2csv.h"
#include "dxf_fixture.h"

namespace {

/// The fields CSV_division gives for a line.
std::vector<std::string> split(const char* line) {
  char f[16][256];
  std::memset(f, 'X', sizeof f);
  int n = CSV_division(f, line);
  std::vector<std::string> out;
  for (int i = 0; i < n; i++) out.emplace_back(f[i]);
  for (int i = n; i < 16; i++) EXPECT_EQ(f[i][0], 0) << "slot " << i << " is emptied";
  return out;
}

using Fields = std::vector<std::string>;

}  // namespace

// Field splitting: commas, RFC 4180 quotes, empty fields, at most 16 fields of 255 bytes.
TEST(CsvDivision, Fields) {
  EXPECT_EQ(split("ST,東京,1000,500"), (Fields{"ST", "東京", "1000", "500"}));
  EXPECT_EQ(split(",SB,1,2"), (Fields{"", "SB", "1", "2"}));
  EXPECT_EQ(split(",,FB,1,2,3,4,5,6"), (Fields{"", "", "FB", "1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(split("ST,\"a,b\"\"c\",1,2"), (Fields{"ST", "a,b\"c", "1", "2"}));
  EXPECT_EQ(split("ST,\" padded \",1,2"), (Fields{"ST", " padded ", "1", "2"}));
  EXPECT_EQ(split(""), Fields{});
  EXPECT_EQ(split(","), (Fields{"", ""}));
  EXPECT_EQ(split(nullptr), Fields{});
  std::string many;
  for (int i = 0; i < 20; i++) many += std::to_string(i) + ",";
  Fields sixteen = split(many.c_str());
  ASSERT_EQ(sixteen.size(), 16u);
  EXPECT_EQ(sixteen[15], "15");
  // 300 bytes are cut to 255; a double-byte character across byte 255 is left out whole.
  EXPECT_EQ(split(("PF," + std::string(300, 'a')).c_str())[1], std::string(255, 'a'));
  std::string kanji;
  for (int i = 0; i < 130; i++) kanji += "\x89\xba";  // 260 bytes of 下
  std::string a1 = "a" + kanji;
  EXPECT_EQ(split(("x," + a1).c_str())[1], a1.substr(0, 255));
  EXPECT_EQ(split(("x," + kanji).c_str())[1], kanji.substr(0, 254));
}

// Every writer's line, read back with CSV_division, gives the fields at their places; names with
// commas, quotes and blanks survive; lines end in CR LF.
TEST(CsvWrite, LinesReadBack) {
  ScratchDir dir;
  std::string path = dir.path() + "/st.csv";
  int fd = CSV_CreateFile_WRITE(path.c_str());
  ASSERT_GE(fd, 0);
  std::string pf;
  for (int k = 0; k < 144; k++) pf += static_cast<char>('0' + k % 10);
  EXPECT_EQ(CSV_WriteST(fd, "駅,\"一\" ", 1000, 500), 0);
  EXPECT_EQ(CSV_WriteSB(fd, 1000, 600), 0);
  EXPECT_EQ(CSV_WritePF(fd, pf.c_str()), 0);
  EXPECT_EQ(CSV_WriteFB(fd, 1, -2, 3, 4, 5, -6), 0);
  EXPECT_EQ(CSV_WriteYD(fd, "操車場", 0, 0), 0);
  ::close(fd);
  std::string text = readBytes(path);
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t e; (e = text.find("\r\n", at)) != std::string::npos; at = e + 2) lines.push_back(text.substr(at, e - at));
  EXPECT_EQ(at, text.size()) << "every line ends in CR LF";
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(split(lines[0].c_str()), (Fields{"ST", "駅,\"一\" ", "1000", "500"}));
  EXPECT_EQ(split(lines[1].c_str()), (Fields{"", "SB", "1000", "600"}));
  EXPECT_EQ(split(lines[2].c_str()), (Fields{"", "PF", pf}));
  EXPECT_EQ(split(lines[3].c_str()), (Fields{"", "", "FB", "1", "-2", "3", "4", "5", "-6"}));
  EXPECT_EQ(split(lines[4].c_str()), (Fields{"YD", "操車場", "0", "0"}));
  EXPECT_EQ(lines[1], ",SB,1000,600") << "plain fields are not quoted";
}

// Write failures are reported, never swallowed: a closed descriptor, a full disk, a missing file.
TEST(CsvWrite, FailuresReported) {
  EXPECT_EQ(CSV_WriteST(-1, "a", 1, 2), -1);
  int full = ::open("/dev/full", O_WRONLY);
  if (full >= 0) {
    errno = 0;
    EXPECT_EQ(CSV_WriteFB(full, 1, 2, 3, 4, 5, 6), -1);
    EXPECT_EQ(errno, ENOSPC);
    ::close(full);
  }
  ScratchDir dir;
  EXPECT_EQ(CSV_CreateFile_READ((dir.path() + "/missing.csv").c_str()), -1);
  EXPECT_EQ(CSV_CreateFile_WRITE((dir.path() + "/no/such.csv").c_str()), -1);
  EXPECT_EQ(CSV_CreateFile_READ(nullptr), -1);
  int fd = CSV_CreateFile_READ(dir.write("x.csv", "ST,a,1,2\r\n").c_str());
  EXPECT_GE(fd, 0);
  char buf[16];
  EXPECT_EQ(::read(fd, buf, sizeof buf), 10);
  ::close(fd);
}
