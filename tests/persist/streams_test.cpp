// Big-endian streams, save slots and resources, in a private working directory per test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "persist/ByteArrayInputStream.h"
#include "persist/Connector.h"
#include "persist/IOException.h"

namespace {

namespace fs = std::filesystem;

// Checks big-endian typed streams held in memory, then the save slots and resource files that
// Connector opens by URL. Two helpers turn bytes and files into strings so that whole contents
// compare in one expectation. The file tests share a fixture that makes a fresh directory current,
// so the relative names Connector uses land there, and removes it afterwards. Slot tests write,
// close and then look at both the slot and the directory listing, because a save takes its place
// only at close.
std::string hex(const ByteArray& a) {
  std::string out;
  char buf[4];
  for (int i = 0; i < a.length(); i++) {
    // The mask undoes sign extension: −2 would otherwise print as FFFFFFFE, cut to FFF by the
    // four-byte buffer, instead of FE.
    snprintf(buf, sizeof buf, "%02X", a[i] & 0xFF);
    out += buf;
  }
  return out;
}

std::string fileText(const std::string& path) {
  // A file that cannot be opened gives an empty string, so a missing slot shows up as a failed
  // comparison and not as an exception.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Runs each test in a fresh empty working directory.
class InDir : public testing::Test {
 protected:
  void SetUp() override {
    m_old = fs::current_path();
    char tmpl[] = "/tmp/ensen_streams_XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the template must be a writable array, and
    // it names the directory afterwards.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
    fs::current_path(m_dir);
  }
  void TearDown() override {
    // The directory is left before it is removed, as the next SetUp asks for the current path and
    // that fails in a deleted directory.
    fs::current_path(m_old);
    std::error_code ec;
    // Owner rights come back first so that removal can enter the directory; the error code
    // overloads keep a failure here from throwing.
    fs::permissions(m_dir, fs::perms::owner_all, ec);
    fs::remove_all(m_dir, ec);
  }
  /// Names of the files in the working directory.
  std::vector<std::string> files() const {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(m_dir)) v.push_back(e.path().filename().string());
    // A directory iterator has no defined order, so the names are sorted to compare with a fixed
    // list.
    std::sort(v.begin(), v.end());
    return v;
  }
  fs::path m_old, m_dir;
};

TEST(Streams, TypedWritesAreBigEndian) {
  struct Case {
    void (*write)(DataOutputStream&);
    std::string bytes;
  };
  const Case cases[] = {
      {[](DataOutputStream& s) { s.writeShort(258); }, "0102"},
      {[](DataOutputStream& s) { s.writeInt(1); }, "00000001"},
      {[](DataOutputStream& s) { s.writeLong(-2); }, "FFFFFFFFFFFFFFFE"},
      {[](DataOutputStream& s) { s.writeByte(-1); }, "FF"},
      {[](DataOutputStream& s) { s.writeShort(-2); }, "FFFE"},
      {[](DataOutputStream& s) { s.writeInt(INT32_MIN); }, "80000000"},
  };
  for (const Case& c : cases) {
    DataOutputStream out;
    c.write(out);
    EXPECT_EQ(hex(out.toByteArray()), c.bytes);
  }
  // The same values go through one stream, 2 + 4 + 8 + 1 + 2 = 17 bytes. The bytes carry no type
  // marks, so the reads must follow the order of the writes.
  DataOutputStream out;
  out.writeShort(258);
  out.writeInt(1);
  out.writeLong(-2);
  out.writeByte(-1);
  out.writeShort(-2);
  DataInputStream in(ByteArrayInputStream(out.toByteArray()));
  EXPECT_EQ(in.readShort(), 258);
  EXPECT_EQ(in.readInt(), 1);
  EXPECT_EQ(in.readLong(), -2);
  EXPECT_EQ(in.readByte(), -1);
  EXPECT_EQ(in.readShort(), -2);
  EXPECT_THROW(in.readByte(), EOFException);  // nothing left
}

TEST(Streams, SixteenBitArrays) {
  OutputStream out;
  // 258 is 0x0102 and 772 is 0x0304, so each element puts its high byte first.
  out.write(JArray<int16_t>::of({258, 772}));
  EXPECT_EQ(hex(out.toByteArray()), "01020304");
  InputStream in(out.toByteArray());
  JArray<int16_t> a(2);
  // The result counts bytes, not elements: two elements of two bytes give 4, and the end of the
  // data gives 0.
  EXPECT_EQ(in.read(a), 4);
  EXPECT_EQ(a[0], 258);
  EXPECT_EQ(a[1], 772);
  EXPECT_EQ(in.read(a), 0);
}

TEST(Streams, MemoryStreams) {
  OutputStream out;
  // Before the first write the result is a null array, not one of length zero.
  EXPECT_TRUE(out.toByteArray().isNull());
  out.write(ByteArray(3));
  // Offset 1 and count 5 take the values 2 to 6. With the three zero bytes before and the empty
  // write after, the length is 3 + 5 + 0 = 8.
  out.write(ByteArray::of({1, 2, 3, 4, 5, 6}), 1, 5);
  out.write(ByteArray::of({9}), 0, 0);
  EXPECT_EQ(out.toByteArray().length(), 8);
  EXPECT_EQ(hex(out.toByteArray()), "0000000203040506");

  ByteArray src = ByteArray::of({10, 11, 12, 13});
  ByteArrayInputStream slice(src, 1, 9);  // cut at the end of the buffer
  src[2] = 99;                            // a private copy
  ByteArray got(5);
  // The slice starts at index 1, so 11, 12 and 13 remain of the nine bytes asked for; the second
  // is still 12 although the source now holds 99 there.
  EXPECT_EQ(slice.read(got), 3);
  EXPECT_EQ(got[1], 12);
  EXPECT_EQ(slice.read(got), 0);
  EXPECT_EQ(slice.read(ByteArray()), 0);

  InputStream base(ByteArray::of({1, 2}));
  int8_t b;
  // This moves only the position of base: the stream built from it next still reads both bytes.
  base._read(&b, 1);
  DataInputStream d(base);  // its own position starts at 0
  EXPECT_EQ(d.readShort(), 0x0102);
  // The braces matter: with ByteArray() in their place the line would declare a function.
  InputStream empty(ByteArray{});
  EXPECT_TRUE(empty.isOpen());
  EXPECT_EQ(empty.read(got), 0);
}

TEST(Streams, ReadingCutInsideAValueThrows) {
  DataInputStream in(ByteArrayInputStream(ByteArray::of({1, 2, 3})));
  EXPECT_THROW(in.readInt(), EOFException);
  // Eight bytes are more than the source ever had, so this throws however many the failed readInt
  // used up.
  EXPECT_THROW(in.readLong(), IOException);  // EOFException is an IOException
}

using Slots = InDir;

TEST_F(Slots, ReadingAMissingSlotCreatesAnEmptyOne) {
  // Opening the slot for reading writes a file of one zero byte, which is why the first read
  // succeeds and the second throws.
  DataInputStream in = Connector::openDataInputStream("scratchpad:///0;pos=7");
  EXPECT_EQ(in.readByte(), 0);
  EXPECT_THROW(in.readByte(), EOFException);
  in.close();
  EXPECT_EQ(fileText("savedata_7.bin"), std::string(1, '\0'));
}

TEST_F(Slots, SaveReplacesTheSlotOnlyWhenClosedWhole) {
  DataOutputStream out = Connector::openDataOutputStream(J_String("scratchpad:///0;pos=256"));
  ASSERT_TRUE(out.isGood());
  // Written high byte first, this number is the ASCII text ABCD, so the file can be compared as
  // text.
  out.writeInt(0x41424344);
  EXPECT_TRUE(out.close());
  EXPECT_TRUE(out.close());  // a second close does nothing
  EXPECT_EQ(fileText("savedata_256.bin"), "ABCD");

  {
    DataOutputStream dropped = Connector::openDataOutputStream("scratchpad:///0;pos=256");
    dropped.writeInt(0x45464748);
  }  // never closed: the previous save stays, no temporary file is left
  EXPECT_EQ(fileText("savedata_256.bin"), "ABCD");
  EXPECT_EQ(files(), std::vector<std::string>{"savedata_256.bin"});

  DataOutputStream big = Connector::openDataOutputStream("scratchpad:///0;pos=256");
  // 400,000 bytes replace a save of four; each number is read back in order and nothing may follow
  // the last.
  for (int i = 0; i < 100000; i++) big.writeInt(i);
  EXPECT_TRUE(big.close());
  DataInputStream in = Connector::openDataInputStream("scratchpad:///0;pos=256");
  for (int i = 0; i < 100000; i++) ASSERT_EQ(in.readInt(), i);
  EXPECT_THROW(in.readByte(), EOFException);
  in.close();
  EXPECT_EQ(files(), std::vector<std::string>{"savedata_256.bin"});
}

TEST_F(Slots, AFailedCommitKeepsThePreviousFileAndReportsIt) {
  fs::create_directory("savedata_9.bin");  // the rename over the slot must fail
  DataOutputStream out = Connector::openDataOutputStream("scratchpad:///0;pos=9");
  out.writeInt(1);
  EXPECT_FALSE(out.close());
  EXPECT_TRUE(fs::is_directory("savedata_9.bin"));
  EXPECT_EQ(files(), std::vector<std::string>{"savedata_9.bin"});
  std::string text = out.getErrorText().toUtf8();
  // rfind with position 0 matches only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("ファイル savedata_9.bin のオープンに失敗しました\nErrNo=", 0), 0u) << text;
  EXPECT_NE(text.find("ErrNo=" + std::to_string(EISDIR) + "\n"), std::string::npos) << text;
}

TEST_F(Slots, AFolderThatCannotBeWrittenFailsTheOpen) {
  // With its working directory removed, creating a file fails with ENOENT, even for root, whom
  // permission bits would not stop.
  fs::path gone = m_dir / "gone";
  fs::create_directory(gone);
  fs::current_path(gone);
  fs::remove(gone);  // the working directory no longer exists
  DataOutputStream out = Connector::openDataOutputStream("scratchpad:///0;pos=256");
  EXPECT_FALSE(out.isGood());
  out.writeInt(5);  // without effect
  EXPECT_FALSE(out.close());
  EXPECT_NE(out.getErrorText().toUtf8().find("ErrNo=" + std::to_string(ENOENT)), std::string::npos);
  fs::current_path(m_dir);
}

TEST_F(Slots, OnlyDecimalSlotNumbersNameASlot) {
  // An empty second string means that the URL names no slot. Signs, spaces, path parts, a missing
  // number and one of eleven digits are refused, as is a scratchpad other than 0.
  const std::pair<const char*, const char*> cases[] = {
      {"scratchpad:///0;pos=0", "savedata_0.bin"},
      {"scratchpad:///0;pos=256", "savedata_256.bin"},
      {"scratchpad:///0;pos=../../etc/x", ""},
      {"scratchpad:///0;pos=/tmp/x", ""},
      {"scratchpad:///0;pos=", ""},
      {"scratchpad:///0;pos=-1", ""},
      {"scratchpad:///0;pos=1 ", ""},
      {"scratchpad:///0;pos=12345678901", ""},
      {"scratchpad:///1;pos=5", ""},
      {"resource:///road_h.bmp", ""},
  };
  for (auto [url, file] : cases) EXPECT_EQ(Connector::slotFileName(url), file) << url;
  // A refused name shows differently by direction: opening to read throws at once, while opening
  // to write returns a stream that is not good and whose close fails.
  EXPECT_THROW(Connector::openDataInputStream("scratchpad:///0;pos=../x"), IOException);
  DataOutputStream out = Connector::openDataOutputStream("scratchpad:///0;pos=../x");
  EXPECT_FALSE(out.isGood());
  EXPECT_FALSE(out.close());
  EXPECT_TRUE(files().empty());
}

using Resources = InDir;

TEST_F(Resources, WholeFileThroughGetPtr) {
  fs::create_directory("resource");
  // The sizes cover an empty file, a short one, exact multiples of 4096 and one that ends between
  // two multiples.
  for (int size : {0, 100, 4096, 8192, 10000}) {
    std::string name = "f" + std::to_string(size) + ".bin";
    std::string content(static_cast<size_t>(size), 'x');
    // The pattern repeats only after 256 bytes, so content shifted by a few places does not
    // compare equal.
    for (int i = 0; i < size; i++) content[static_cast<size_t>(i)] = static_cast<char>(i * 7);
    std::ofstream("resource/" + name, std::ios::binary) << content;
    InputStream in = Connector::openInputStream(J_String(("resource:///" + name).c_str()));
    ByteArray all = in._getPtr();
    ASSERT_EQ(all.length(), size) << name;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(all.data()), static_cast<size_t>(size)), content);
    EXPECT_TRUE(in._getPtr().same(all));  // read once
    in.close();
  }
  std::ofstream("resource/t.bin", std::ios::binary) << "abc";
  InputStream in = Connector::openInputStream("resource:///t.bin");
  ByteArray a(5);
  EXPECT_EQ(in.read(a), 3);  // fewer at the end, no exception
  EXPECT_EQ(in.read(a), 0);
  EXPECT_EQ(Connector::resourcePath("resource:///t.bin"), "resource/t.bin");
}

TEST_F(Resources, AMissingResourceThrowsOnEveryRead) {
  for (const char* url : {"resource:///none.bmp", "resource:///", "file:///etc/passwd"}) {
    // Opening does not throw for a missing file, an empty name or a foreign scheme; the error
    // waits in the stream, and wrapping it in a DataInputStream keeps it.
    InputStream in = Connector::openInputStream(url);
    EXPECT_FALSE(in.isOpen());
    ByteArray a(4);
    EXPECT_THROW(in.read(a), IOException) << url;
    EXPECT_THROW(in._getPtr(), IOException) << url;
    EXPECT_THROW(DataInputStream(in).readInt(), IOException) << url;
  }
}

}  // namespace
