/** @file streams.cpp  Input and output streams over files and memory, big-endian typed reads and writes. */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "persist/ByteArrayInputStream.h"
#include "persist/DataInputStream.h"
#include "persist/DataOutputStream.h"
#include "persist/FileHandle.h"
#include "persist/IOException.h"

namespace {
constexpr size_t kReadAhead = 65536;
constexpr size_t kWriteBuffer = 65536;
}  // namespace

// ------------------------------------------------------------------ FileHandle

FileHandle::~FileHandle() {
  close();
  if (!finalPath.empty() && !path.empty()) ::unlink(path.c_str());
}

/// Closes the descriptor (buffered output that was not flushed is dropped).
void FileHandle::close() {
  if (fd >= 0) ::close(fd);
  fd = -1;
  m_in.clear();
  m_inPos = 0;
}

/// Reads through a read-ahead buffer.
int FileHandle::read(int8_t* dst, int len) {
  if (fd < 0) throw IOException("read from a closed file");
  int got = 0;
  while (got < len) {
    if (m_inPos == m_in.size()) {
      m_in.resize(kReadAhead);
      ssize_t n;
      do n = ::read(fd, m_in.data(), m_in.size());
      while (n < 0 && errno == EINTR);
      if (n < 0) {
        m_in.clear();
        m_inPos = 0;
        throw EOFException(std::string("read failed: ") + std::strerror(errno));
      }
      m_in.resize(static_cast<size_t>(n));
      m_inPos = 0;
      if (n == 0) break;
    }
    size_t k = std::min(m_in.size() - m_inPos, static_cast<size_t>(len - got));
    std::memcpy(dst + got, m_in.data() + m_inPos, k);
    m_inPos += k;
    got += static_cast<int>(k);
  }
  return got;
}

/// Reads the whole file from offset 0, chunk by chunk, until a chunk comes back short.
std::vector<int8_t> FileHandle::readAll() {
  if (fd < 0) throw IOException("read from a closed file");
  struct stat st {};
  size_t size = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  std::vector<int8_t> all(size);
  size_t total = 0;
  for (;;) {
    if (all.size() < total + 4096) all.resize(total + 4096);
    ssize_t n;
    do n = ::pread(fd, all.data() + total, 4096, static_cast<off_t>(total));
    while (n < 0 && errno == EINTR);
    if (n < 0) throw EOFException(std::string("read failed: ") + std::strerror(errno));
    total += static_cast<size_t>(n);
    if (n < 4096) break;
  }
  all.resize(total);
  return all;
}

/// Appends to the write buffer, writing it out when full.
void FileHandle::write(const int8_t* src, int len) {
  if (fd < 0 || err != 0 || len <= 0) {
    if (fd < 0 && err == 0) err = EBADF;
    return;
  }
  m_out.insert(m_out.end(), src, src + len);
  if (m_out.size() >= kWriteBuffer) flush();
}

/// Writes out the buffer, retrying partial writes.
bool FileHandle::flush() {
  size_t done = 0;
  while (err == 0 && done < m_out.size()) {
    ssize_t n = ::write(fd, m_out.data() + done, m_out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<size_t>(n);
  }
  m_out.clear();
  return err == 0;
}

/// Flush, fsync, close and, for a save slot, rename the temporary file over the slot file.
bool FileHandle::commit() {
  if (fd < 0) {
    if (err == 0) err = EBADF;
    return false;
  }
  bool ok = flush();
  if (ok && ::fsync(fd) != 0) {
    err = errno;
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  fd = -1;
  if (finalPath.empty()) return ok;
  if (ok && ::rename(path.c_str(), finalPath.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(path.c_str());
  } else {
    // Make the rename itself durable: sync the folder (best effort).
    std::string dir = finalPath.find('/') == std::string::npos ? "." : finalPath.substr(0, finalPath.rfind('/') + 1);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  path.clear();
  return ok;
}

// ------------------------------------------------------------------ InputStream

/// Whether there is a file or a buffer.
bool InputStream::isOpen() const { return m_h || m_bMemory || !m_ca.isNull(); }

/// The primitive read.
int InputStream::_read(int8_t* dst, int len) {
  if (len <= 0) return 0;
  if (m_h) return m_h->read(dst, len);
  if (!m_bMemory && m_ca.isNull()) throw IOException("stream has neither file nor buffer");
  int k = std::max(0, std::min(len, m_ca.length() - m_iPos));
  if (k > 0) std::memcpy(dst, m_ca.data() + m_iPos, static_cast<size_t>(k));
  m_iPos += k;
  return k;
}

/// Fills a byte array.
int InputStream::read(ByteArray a) {
  if (a.length() == 0) return 0;
  return _read(a.data(), a.length());
}

/// Fills a 16-bit array from big-endian byte pairs.
int InputStream::read(JArray<int16_t> a) {
  if (a.length() == 0) return 0;
  std::vector<int8_t> b(static_cast<size_t>(a.length()) * 2);
  int got = _read(b.data(), static_cast<int>(b.size()));
  for (int i = 0; 2 * i + 1 < got; i++) a[i] = static_cast<int16_t>(((b[2 * i] & 0xFF) << 8) | (b[2 * i + 1] & 0xFF));
  return got;
}

/// The whole content (read from the file once).
ByteArray InputStream::_getPtr() {
  if (m_h) {
    if (m_ca.isNull()) {
      std::vector<int8_t> all = m_h->readAll();
      m_ca = ByteArray(all.data(), static_cast<int>(all.size()));
    }
    return m_ca;
  }
  if (!m_bMemory && m_ca.isNull()) throw IOException("stream has neither file nor buffer");
  return m_ca;
}

/// Closes the shared file.
void InputStream::close() {
  if (m_h) m_h->close();
}

// ------------------------------------------------------------------ DataInputStream

/// Reads n bytes as one big-endian value; EOFException when the data ends first.
uint64_t DataInputStream::readBE(int n) {
  int8_t b[8];
  int got = 0;
  while (got < n) {
    int k = _read(b + got, n - got);
    if (k <= 0) throw EOFException("end of data inside a value");
    got += k;
  }
  uint64_t v = 0;
  for (int i = 0; i < n; i++) v = (v << 8) | static_cast<uint8_t>(b[i]);
  return v;
}

int8_t DataInputStream::readByte() { return static_cast<int8_t>(readBE(1)); }
int16_t DataInputStream::readShort() { return static_cast<int16_t>(readBE(2)); }
int32_t DataInputStream::readInt() { return static_cast<int32_t>(readBE(4)); }
int64_t DataInputStream::readLong() { return static_cast<int64_t>(readBE(8)); }

// ------------------------------------------------------------------ ByteArrayInputStream

/// Copies the slice (cut at the end of buffer) into a private buffer.
ByteArrayInputStream::ByteArrayInputStream(const ByteArray& buffer, int offset, int length) {
  m_bMemory = true;
  if (offset < 0) offset = 0;
  int k = std::max(0, std::min(length, buffer.length() - offset));
  if (k > 0) m_ca = ByteArray(buffer.data() + offset, k);
}

// ------------------------------------------------------------------ OutputStream

/// Writes n raw bytes to the file or the memory buffer.
void OutputStream::write(const int8_t* p, int n) {
  if (n <= 0) return;
  if (m_h) {
    m_h->write(p, n);
  } else {
    m_buf.insert(m_buf.end(), p, p + n);
  }
}

/// Writes len bytes of b from off (cut to the array).
void OutputStream::write(const ByteArray& b, int off, int len) {
  if (len <= 0 || off < 0) return;
  len = std::min(len, b.length() - off);
  if (len > 0) write(b.data() + off, len);
}

/// Writes 16-bit values big-endian.
void OutputStream::write(const JArray<int16_t>& a, int off, int len) {
  if (len <= 0 || off < 0) return;
  len = std::min(len, a.length() - off);
  if (len <= 0) return;
  std::vector<int8_t> b(static_cast<size_t>(len) * 2);
  for (int i = 0; i < len; i++) {
    uint16_t v = static_cast<uint16_t>(a[off + i]);
    b[2 * i] = static_cast<int8_t>(v >> 8);
    b[2 * i + 1] = static_cast<int8_t>(v & 0xFF);
  }
  write(b.data(), static_cast<int>(b.size()));
}

/// The memory content as an exact-length array.
ByteArray OutputStream::toByteArray() const {
  if (m_buf.empty()) return ByteArray();
  return ByteArray(m_buf.data(), static_cast<int>(m_buf.size()));
}

/// Whether the file opened and every write so far succeeded (always true for memory).
bool OutputStream::isGood() const { return !m_h || (m_h->err == 0 && (m_h->fd >= 0)); }

/// The first error number of the file, 0 if none.
int OutputStream::getErrNo() const { return m_h ? m_h->err : 0; }

// ------------------------------------------------------------------ DataOutputStream

/// Writes the value's n low bytes, most significant first.
static void writeBE(OutputStream& s, uint64_t v, int n) {
  int8_t b[8];
  for (int i = n - 1; i >= 0; i--, v >>= 8) b[i] = static_cast<int8_t>(v & 0xFF);
  s.write(b, n);
}

void DataOutputStream::writeByte(int v) { writeBE(*this, static_cast<uint64_t>(v), 1); }
void DataOutputStream::writeShort(int v) { writeBE(*this, static_cast<uint64_t>(v), 2); }
void DataOutputStream::writeInt(int32_t v) { writeBE(*this, static_cast<uint64_t>(static_cast<uint32_t>(v)), 4); }
void DataOutputStream::writeLong(int64_t v) { writeBE(*this, static_cast<uint64_t>(v), 8); }

/// Commits and releases the file; see the header.
bool DataOutputStream::close() {
  if (!m_h) return true;
  bool ok = m_h->commit();
  m_iErrNo = m_h->err;
  m_h.reset();
  return ok;
}

/// The failure message with the error number and the system's text for it.
J_String DataOutputStream::getErrorText() const {
  int e = m_h ? m_h->err : m_iErrNo;
  J_String s = TX("ファイル ");
  s += J_String::fromUtf8(fileName());
  s += TX(" のオープンに失敗しました\nErrNo=");
  s += static_cast<int32_t>(e);
  s += "\n";
  s += J_String::fromUtf8(std::strerror(e));
  return s;
}

std::string DataOutputStream::fileName() const {
  const size_t slash = m_sFile.rfind('/');
  return slash == std::string::npos ? m_sFile : m_sFile.substr(slash + 1);
}
