/** @file FileHandle.h  An open file shared by the streams made from it: read-ahead, write buffer and the
 * temporary-file commit of save slots. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// A POSIX file descriptor with buffers. For a save slot being written, path is the temporary file and
/// finalPath the slot file that it replaces on commit.
struct FileHandle {
  int fd = -1;
  int err = 0;  ///< first failure (errno), 0 if none
  std::string path;
  std::string finalPath;

  FileHandle() = default;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  /// Closes the file; an uncommitted temporary file is removed (the slot file stays as it was).
  ~FileHandle();

  /// Reads up to len bytes; returns the count, 0 at the end of the file. Throws EOFException if the read fails.
  int read(int8_t* dst, int len);
  /// Reads the whole file from its start in 4096-byte chunks. Throws EOFException if a read fails.
  std::vector<int8_t> readAll();
  /// Buffers len bytes for writing; a failure is recorded in err and later writes are dropped.
  void write(const int8_t* src, int len);
  /// Writes the buffered bytes; false (err set) on failure.
  bool flush();
  /// Flushes, syncs and closes; for a save slot renames the temporary file over the slot. False on failure.
  bool commit();
  /// Closes the descriptor without committing.
  void close();

 private:
  std::vector<int8_t> m_in;
  size_t m_inPos = 0;
  std::vector<int8_t> m_out;
};
