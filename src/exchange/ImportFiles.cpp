/** @file ImportFiles.cpp  A selection's files: plain files checked, zip members listed and inflated (libzip). */
#include "exchange/ImportFiles.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// Turns chosen paths into a list of readable files and, on request, gives a path on disk for each.
// add checks a path and lists it, or lists an archive's matching members by index without
// inflating them; open later reopens the archive and inflates one member into the temporary
// folder. That folder is made on first need and removed with the object. Each new member replaces
// the one before, so a member's path holds only until the next member is opened.
bool endsWithNoCase(const std::string& s, const std::string& end) {
  if (s.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); i++) {
    char a = s[s.size() - end.size() + i], b = end[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

Zip openZip(const std::string& path) {
  int err = 0;
  return Zip(zip_open(path.c_str(), ZIP_RDONLY, &err));
}

}  // namespace

ImportFiles::~ImportFiles() {
  if (m_tmp.empty()) return;
  std::error_code ec;
  // The error_code overload is used because an exception leaving a destructor would end the
  // program.
  std::filesystem::remove_all(m_tmp, ec);
}

std::string ImportFiles::baseName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // Trailing slashes are gone by now, so "a/b/" gives "b"; a lone "/" gives an empty name.
  size_t s = p.rfind('/');
  return s == std::string::npos ? p : p.substr(s + 1);
}

J_String ImportFiles::refusal(const char* reasonUtf8, const std::string& name) {
  J_String m = TX(reasonUtf8);
  m += '(';
  m += J_String::fromUtf8(name);
  m += ')';
  return m;
}

bool ImportFiles::isReadableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

bool ImportFiles::add(const std::string& path, const std::string& memberExt) {
  if (!isReadableFile(path)) {
    m_error = refusal("読み込めません", baseName(path));
    return false;
  }
  if (endsWithNoCase(path, ".zip")) return addZip(path, memberExt);
  m_files.push_back({baseName(path), path, -1});
  return true;
}

bool ImportFiles::addZip(const std::string& path, const std::string& memberExt) {
  Zip z = openZip(path);
  if (!z) {
    m_error = refusal("読み込めません", baseName(path));
    return false;
  }
  std::vector<std::pair<std::string, int64_t>> members;
  zip_int64_t n = zip_get_num_entries(z.get(), 0);
  for (zip_int64_t i = 0; i < n; i++) {
    const char* name = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!name) continue;
    std::string s = name;
    if (s.empty() || s.back() == '/' || !endsWithNoCase(s, memberExt)) continue;
    members.emplace_back(s, i);
  }
  if (members.empty()) {
    m_error = refusal("読み込めません", baseName(path));
    return false;
  }
  // Sorted by the full name inside the archive, then by index, so members of the same name keep
  // their archive order; only the last component goes into the list.
  std::sort(members.begin(), members.end());
  for (auto& [name, index] : members) m_files.push_back({baseName(name), path, index});
  return true;
}

bool ImportFiles::tempDir() {
  if (!m_tmp.empty()) return true;
  std::error_code ec;
  std::string t = (std::filesystem::temp_directory_path(ec) / "ensen-import-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, hence the writable t.data(). m_tmp is
  // set only on success, so the destructor removes no folder that was not made here.
  if (ec || !mkdtemp(t.data())) return false;
  m_tmp = t;
  return true;
}

bool ImportFiles::open(size_t i, std::string& path) {
  if (i >= m_files.size()) return false;
  const File& f = m_files[i];
  if (f.member < 0) {
    path = f.path;
    return true;
  }
  if (inflate(f, path)) return true;
  m_error = refusal("読み込めません", f.name);
  return false;
}

/// Inflates a member into the temporary folder (one member at a time is kept there).
bool ImportFiles::inflate(const File& f, std::string& path) {
  if (!tempDir()) return false;
  Zip z = openZip(f.path);
  if (!z) return false;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(z.get(), static_cast<zip_uint64_t>(f.member), 0, &st) != 0) return false;
  // A stated size over the limit is refused before the older member is deleted or anything is
  // written.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > m_maxMember) return false;
  zip_file_t* in = zip_fopen_index(z.get(), static_cast<zip_uint64_t>(f.member), 0);
  if (!in) return false;
  // A new name for every member: readers that keep a parse by name never see an older member's bytes.
  if (!m_last.empty()) std::remove(m_last.c_str());
  // Both names are set before writing, so after a failure path names a file that has been removed.
  path = m_last = m_tmp + "/member-" + std::to_string(++m_opened) + ".xml";
  FILE* out = std::fopen(path.c_str(), "wb");
  bool ok = out != nullptr;
  uint64_t total = 0;
  std::vector<char> b(1 << 16);
  while (ok) {
    zip_int64_t n = zip_fread(in, b.data(), b.size());
    if (n < 0) ok = false;
    if (n <= 0) break;
    total += static_cast<uint64_t>(n);
    // The stated size may lie: the bytes themselves are counted.
    if (total > m_maxMember || std::fwrite(b.data(), 1, static_cast<size_t>(n), out) != static_cast<size_t>(n))
      ok = false;
  }
  zip_fclose(in);
  // Buffered bytes may reach the disk only at fclose, so its failure also fails the member.
  if (out && std::fclose(out) != 0) ok = false;
  if (!ok) std::remove(path.c_str());
  return ok;
}
