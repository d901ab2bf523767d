/** @file IOException.h  The two error classes of the streams. */
#pragma once

#include <stdexcept>
#include <string>

/// A stream without file or buffer was read, or a resource did not open.
class IOException : public std::runtime_error {
 public:
  explicit IOException(const std::string& what) : std::runtime_error(what) {}
};

/// A read from a file failed (and, for the typed reads, the data ended inside a value).
class EOFException : public IOException {
 public:
  explicit EOFException(const std::string& what) : IOException(what) {}
};
