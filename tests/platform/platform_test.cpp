/** @file platform_test.cpp  Key table of the desktop, the viewer socket, the entry line. */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/ViewerSocket.h"
#include "platform/keymap.h"
#include "ui/input_edit.h"

TEST(KeyMap, UsageCodesGiveTheKeyTableIndexes) {
  struct Case {
    int usage, index;
  } cases[] = {
      {40, 28},   // Return
      {29, 44},   // Z
      {27, 45},   // X
      {41, 1},    // Esc
      {44, 57},   // Space
      {58, 59},   // F1
      {68, 87},   // F11
      {69, 88},   // F12
      {82, 328},  // up (extended)
      {80, 331},  // left
      {79, 333},  // right
      {81, 336},  // down
      {88, 284},  // keypad Enter (extended)
      {84, 309},  // keypad / (extended)
      {85, 55},   // keypad *
      {86, 74},   // keypad -
      {87, 78},   // keypad +
      {98, 82},   // keypad 0
      {89, 79},   // keypad 1
      {97, 73},   // keypad 9
      {52, 40},   // the colon key of the Japanese layout
      {32, 4},    // the 3 key
      {225, 42},  // left Shift
      {229, 54},  // right Shift
      {0, -1},   {300, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(keyIndexOfUsage(c.usage), c.index) << "usage " << c.usage;
}

namespace {
/// Sends one datagram of n bytes from p to path.
bool sendTo(const std::string& path, const char* p, size_t n) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  bool ok = sendto(fd, p, n, 0, reinterpret_cast<sockaddr*>(&a), sizeof a) == static_cast<ssize_t>(n);
  close(fd);
  return ok;
}
}  // namespace

TEST(ViewerSocket, DatagramsAreReadToTheirNulOrEndAndOversizedOnesRefused) {
  std::string dir = std::filesystem::temp_directory_path() / ("ensen-sock-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = dir + "/v.sock";
  ViewerSocket s;
  std::string err;
  ASSERT_TRUE(s.open(path, err)) << err;

  ASSERT_TRUE(sendTo(path, "tX123\0junk", 10));
  EXPECT_EQ(s.receive(1000).value_or("?"), "tX123");
  ASSERT_TRUE(sendTo(path, "p 1;2;3;4;5", 11));
  EXPECT_EQ(s.receive(1000).value_or("?"), "p 1;2;3;4;5");
  std::string big(ViewerSocket::MAX_BYTES + 1, 'x');
  if (sendTo(path, big.data(), big.size())) {  // the system may refuse such a datagram itself
    EXPECT_FALSE(s.receive(1000).has_value());
  }
  ASSERT_TRUE(sendTo(path, "tX7", 3));
  EXPECT_EQ(s.receive(1000).value_or("?"), "tX7");
  EXPECT_FALSE(s.receive(0).has_value());

  // A second program finds the socket in use; once it is closed a new one takes the path.
  ViewerSocket other;
  EXPECT_FALSE(other.open(path, err));
  s.close();
  EXPECT_TRUE(other.open(path, err)) << err;
  other.close();
  std::filesystem::remove_all(dir);
}

TEST(EditLine, KeepsCp932AndDropsWhatItCannotHold) {
  EditLine e;
  EXPECT_EQ(e.insertUtf8("駅A😀ｱ"), 4);  // 駅 two bytes, A one, the emoji dropped, ｱ one
  EXPECT_EQ(e.bytes(),
            "\x89\x77"
            "A"
            "\xB1");
  EXPECT_EQ(e.utf8(), "駅Aｱ");
  e.backspace();
  e.backspace();
  EXPECT_EQ(e.bytes(), "\x89\x77");
  e.backspace();  // the double-byte character goes whole
  EXPECT_EQ(e.bytes(), "");
  e.backspace();
  EXPECT_EQ(e.bytes(), "");
}

TEST(EditLine, StopsAt255Bytes) {
  EditLine e;
  std::string s;
  for (int i = 0; i < 127; i++) s += "駅";
  EXPECT_EQ(e.insertUtf8(s), 254);
  EXPECT_EQ(e.insertUtf8("駅"), 0);  // a double-byte character does not fit into the last byte
  EXPECT_EQ(e.insertUtf8("ab"), 1);
  EXPECT_EQ(e.bytes().size(), 255u);
  e.backspace();
  // a trail byte that looks like a lead byte is still taken with its lead byte
  EditLine f;
  f.insertUtf8("表表");  // 表 is 0x95 0x5C
  f.backspace();
  EXPECT_EQ(f.bytes(), "\x95\x5C");
}
