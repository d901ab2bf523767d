/** @file Connector.h  Maps the storage locations "resource:///name" and "scratchpad:///0;pos=N" to files. */
#pragma once

#include <string>

#include "base/J_String.h"
#include "persist/DataInputStream.h"
#include "persist/DataOutputStream.h"
#include "persist/InputStream.h"

/// Static factory of file streams.
class Connector {
 public:
  static constexpr int READ_WRITE = 0;

  /// Opens the resource "resource:///name" (file resource/name, looked up in the working directory, beside the
  /// executable, under the install prefix's share/ensen/, in the source tree and in the build tree). A resource
  /// that does not open gives a stream whose every read throws IOException.
  static InputStream openInputStream(const J_String& url);
  /// Opens the save slot "scratchpad:///0;pos=N" (file savedata_N.bin) for reading. A slot that does not exist
  /// is created holding one zero byte. Throws IOException when the location is not a decimal slot number.
  static DataInputStream openDataInputStream(const J_String& url);
  /// Opens the save slot for writing into a temporary file beside it; DataOutputStream::close puts it in place.
  /// A location that is not a decimal slot, or a folder that cannot be written, gives a failed stream.
  static DataOutputStream openDataOutputStream(const J_String& url);
  /// Opens any file path for writing the same way: the bytes go to a fresh temporary file path + ".XXXXXX"
  /// beside it, which DataOutputStream::close renames over path (the old file stays until then).
  static DataOutputStream openFileOutputStream(const std::string& path);
  /// Removes what interrupted writes left in the folder of path: its temporary files path + ".XXXXXX" and
  /// those of every save slot (savedata_N.bin.XXXXXX). Returns how many were removed.
  static int removeStaleTemporaries(const std::string& path);
  /// Reads a whole file, or with maxBytes ≥ 0 at most its first maxBytes bytes. False, with the reason in error,
  /// when it does not exist or cannot be read.
  static bool readFile(const std::string& file, ByteArray& data, std::string& error, int maxBytes = -1);

  /// The file name savedata_N.bin of a slot location, or "" when the location is not a decimal slot number.
  static std::string slotFileName(const J_String& url);
  /// The path of the resource file of "resource:///name", or "" when no candidate exists.
  static std::string resourcePath(const J_String& url);
};
