/** @file InputStream.h  A byte source over a file or over a memory buffer. */
#pragma once

#include <cstdint>
#include <memory>

#include "base/JArray.h"

struct FileHandle;

/// Reads bytes from a file (m_h) or from a memory buffer (m_ca at m_iPos). Copies share the file and the buffer.
/// A stream with neither throws IOException on every read.
class InputStream {
 public:
  /// A stream with neither file nor buffer.
  InputStream() = default;
  /// A stream over an open file.
  explicit InputStream(std::shared_ptr<FileHandle> h) : m_h(std::move(h)) {}
  /// A memory stream over the bytes of content (shared, not copied); an empty content is an empty stream.
  explicit InputStream(const ByteArray& content) : m_ca(content), m_bMemory(true) {}
  virtual ~InputStream() = default;

  /// Fills a from the stream; returns the number of bytes read (fewer at the end of the data).
  int read(ByteArray a);
  /// Fills a with big-endian 16-bit values; returns the number of bytes read.
  int read(JArray<int16_t> a);
  /// Reads up to len bytes into dst; returns the count (0 at the end). Throws EOFException when the file read
  /// fails and IOException for a stream with neither file nor buffer.
  int _read(int8_t* dst, int len);
  /// The whole content as one array (a file is read once, from its start, in 4096-byte chunks).
  ByteArray _getPtr();
  /// Closes the file, if there is one (for every stream that shares it).
  void close();
  /// Whether the stream has a file or a buffer to read from.
  bool isOpen() const;

  std::shared_ptr<FileHandle> m_h;  ///< the file; null for a memory stream
  ByteArray m_ca;                   ///< the memory content, or the file content once _getPtr has read it
  int32_t m_iPos = 0;               ///< read position within m_ca (memory streams)

 protected:
  bool m_bMemory = false;  ///< m_ca is the stream's content (an empty array is then still a buffer)
};
