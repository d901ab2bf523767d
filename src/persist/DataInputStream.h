/** @file DataInputStream.h  Big-endian typed reads over an input stream. */
#pragma once

#include "persist/InputStream.h"

/// Typed reads, most significant byte first. Shares the file and the buffer of the stream it is made from;
/// its own read position starts at 0. A value cut by the end of the data throws EOFException.
class DataInputStream : public InputStream {
 public:
  DataInputStream() = default;
  explicit DataInputStream(const InputStream& in) : InputStream(in) { m_iPos = 0; }

  int8_t readByte();
  int16_t readShort();
  int32_t readInt();
  int64_t readLong();

 private:
  uint64_t readBE(int n);
};
