/** @file ByteArrayInputStream.h  A memory input stream over a private copy of a slice of a byte array. */
#pragma once

#include "persist/InputStream.h"

/// Memory stream over a copy of length bytes of buffer from offset (cut at the end of buffer).
class ByteArrayInputStream : public InputStream {
 public:
  ByteArrayInputStream(const ByteArray& buffer, int offset, int length);
  explicit ByteArrayInputStream(const ByteArray& buffer) : ByteArrayInputStream(buffer, 0, buffer.length()) {}
};
