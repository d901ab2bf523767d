/** @file DataOutputStream.h  Big-endian typed writes; closing a save slot replaces the old file only when
 * everything was written. */
#pragma once

#include <string>

#include "base/J_String.h"
#include "persist/OutputStream.h"

/// Typed writes, most significant byte first.
class DataOutputStream : public OutputStream {
 public:
  DataOutputStream() = default;
  explicit DataOutputStream(std::shared_ptr<FileHandle> h) : OutputStream(std::move(h)) {}
  /// A stream into the file `file` (named by the failure text).
  DataOutputStream(std::shared_ptr<FileHandle> h, std::string file) : OutputStream(std::move(h)), m_sFile(std::move(file)) {}

  void writeByte(int v);
  void writeShort(int v);
  void writeInt(int32_t v);
  void writeLong(int64_t v);

  /// Closes the file and clears the handle (a second close does nothing and returns true). For a save slot the
  /// data goes to a temporary file in the same folder, which is flushed, synced and renamed over the slot here;
  /// returns false, leaving the previous slot file untouched, when the open, a write or the commit failed.
  bool close() override;
  /// The message box text of a failed save, naming the file the stream writes:
  /// "ファイル savedata_256.bin のオープンに失敗しました\nErrNo=…\n…".
  J_String getErrorText() const;
  /// The operating-system error number of the first failure, also after close; 0 if none.
  int getErrNo() const { return m_h ? OutputStream::getErrNo() : m_iErrNo; }
  /// The name of the file (without its folder) that the stream writes; "" for a memory stream.
  std::string fileName() const;

 private:
  int m_iErrNo = 0;  // error of the last close
  std::string m_sFile;  // the file written, as it was opened
};
