/** @file ImportFiles.h  The files of a chosen selection as an import reads them, zip members included. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/J_String.h"

/// The files of a selection in the order an import reads them: each chosen file, and in place of a zip
/// archive its members whose names end in the wanted extension, in name order. A member is inflated when it
/// is opened, into a private temporary folder that goes with the object (replacing the member opened before).
/// A chosen path that is no readable file, an archive that cannot be read or holds no such member, and a
/// member that would inflate beyond 512 MiB refuse the selection.
class ImportFiles {
 public:
  struct File {
    std::string name;  ///< the name shown in messages: the file's or the member's last component
    std::string path;  ///< the chosen file, or the archive of a member
    int64_t member;    ///< index of the member in the archive, −1 for a plain file
  };
  static constexpr uint64_t MAX_MEMBER = 512ull << 20;

  /// maxMember: the largest member inflated (tests make it small).
  explicit ImportFiles(uint64_t maxMember = MAX_MEMBER) : m_maxMember(maxMember) {}
  ImportFiles(const ImportFiles&) = delete;
  ImportFiles& operator=(const ImportFiles&) = delete;
  ~ImportFiles();

  /// Adds a chosen path (a zip archive by its extension ".zip", any case); false with the refusal in
  /// error() ("読み込めません(name)") when it cannot be used.
  bool add(const std::string& path, const std::string& memberExt);
  const std::vector<File>& files() const { return m_files; }
  /// The path to read file i from (inflating a member); false with the refusal in error().
  bool open(size_t i, std::string& path);
  const J_String& error() const { return m_error; }

  /// Whether path names a regular file that can be read.
  static bool isReadableFile(const std::string& path);
  /// The last component of a path.
  static std::string baseName(const std::string& path);
  /// "reason(name)" in the message window's text.
  static J_String refusal(const char* reasonUtf8, const std::string& name);

 private:
  bool addZip(const std::string& path, const std::string& memberExt);
  bool inflate(const File& f, std::string& path);
  bool tempDir();
  std::vector<File> m_files;
  std::string m_tmp;  ///< the temporary folder, "" until a zip needs it
  uint64_t m_maxMember;
  int m_opened = 0;   ///< members inflated so far
  std::string m_last; ///< the member inflated last
  J_String m_error;
};
