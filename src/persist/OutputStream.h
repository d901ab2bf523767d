/** @file OutputStream.h  A byte sink into a file or into memory. */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/JArray.h"

struct FileHandle;

/// Writes bytes to a file (m_h) or collects them in memory. A file stream records the first failed write, so
/// that its owner can report it (see DataOutputStream::close).
class OutputStream {
 public:
  /// A memory stream.
  OutputStream() = default;
  /// A stream into an open file (or into a file that failed to open).
  explicit OutputStream(std::shared_ptr<FileHandle> h) : m_h(std::move(h)) {}
  virtual ~OutputStream() = default;

  /// Writes len bytes of b from off; nothing for len ≤ 0.
  void write(const ByteArray& b, int off, int len);
  /// Writes the whole array.
  void write(const ByteArray& b) { write(b, 0, b.length()); }
  /// Writes len 16-bit values of a from off, each big-endian.
  void write(const JArray<int16_t>& a, int off, int len);
  void write(const JArray<int16_t>& a) { write(a, 0, a.length()); }
  /// Writes n raw bytes.
  void write(const int8_t* p, int n);
  /// Does nothing for a plain output stream.
  virtual bool close() { return true; }

  /// The bytes written so far to a memory stream, as an array of exactly that length (null before any write).
  ByteArray toByteArray() const;
  /// Number of bytes written so far to a memory stream.
  int size() const { return static_cast<int>(m_buf.size()); }
  /// False once the file failed to open or a write to it failed.
  bool isGood() const;
  /// The operating-system error number of the first failure, 0 if none.
  int getErrNo() const;

  std::shared_ptr<FileHandle> m_h;  ///< the file; null for a memory stream

 private:
  std::vector<int8_t> m_buf;  // memory content (grows amortised; toByteArray gives the exact length)
};
