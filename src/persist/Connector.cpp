/** @file Connector.cpp  Storage locations: resources beside the program, save slots in the working directory. */
#include "persist/Connector.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "persist/FileHandle.h"
#include "persist/IOException.h"
#include "platform/ExeDir.h"

namespace {

const char kResourcePrefix[] = "resource:///";      // 12 characters
const char kSlotPrefix[] = "scratchpad:///0;pos=";  // 20 characters
constexpr size_t kMaxResourcePath = 260;

/// The bytes of a location before its first zero byte.
std::string bytesOf(const J_String& url) { return url._toCP(); }

/// The candidate paths of a resource file, in the order they are tried.
std::vector<std::string> resourceCandidates(const std::string& name) {
  std::vector<std::string> c{"resource/" + name};
  std::string dir = exeDir();
  if (!dir.empty()) {
    c.push_back(dir + "/resource/" + name);
    c.push_back(dir + "/../share/ensen/resource/" + name);
  }
#ifdef ENSEN_INSTALL_PREFIX
  c.push_back(std::string(ENSEN_INSTALL_PREFIX) + "/share/ensen/resource/" + name);
#endif
#ifdef ENSEN_SOURCE_DIR
  c.push_back(std::string(ENSEN_SOURCE_DIR) + "/resource/" + name);
#endif
#ifdef ENSEN_BUILD_DIR
  c.push_back(std::string(ENSEN_BUILD_DIR) + "/resource/" + name);
#endif
  return c;
}

/// The resource file name of a location, or "" when it is not a resource location or too long.
std::string resourceName(const J_String& url) {
  std::string u = bytesOf(url);
  if (u.compare(0, sizeof kResourcePrefix - 1, kResourcePrefix) != 0) return "";
  std::string name = u.substr(sizeof kResourcePrefix - 1);
  if (name.empty() || name.size() + 9 >= kMaxResourcePath) return "";
  return name;
}

/// Opens an existing file for reading; -1 on failure.
int openRead(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

/// A file handle over an open descriptor.
std::shared_ptr<FileHandle> handleOf(int fd, const std::string& path) {
  auto h = std::make_shared<FileHandle>();
  h->fd = fd;
  h->path = path;
  return h;
}

}  // namespace

/// savedata_N.bin for "scratchpad:///0;pos=N" with N of 1 to 10 decimal digits; "" otherwise.
std::string Connector::slotFileName(const J_String& url) {
  std::string u = bytesOf(url);
  if (u.compare(0, sizeof kSlotPrefix - 1, kSlotPrefix) != 0) return "";
  std::string slot = u.substr(sizeof kSlotPrefix - 1);
  if (slot.empty() || slot.size() > 10) return "";
  for (char ch : slot)
    if (ch < '0' || ch > '9') return "";
  return "savedata_" + slot + ".bin";
}

/// The first existing candidate path of a resource, or "".
std::string Connector::resourcePath(const J_String& url) {
  std::string name = resourceName(url);
  if (name.empty()) return "";
  for (const std::string& p : resourceCandidates(name))
    if (::access(p.c_str(), R_OK) == 0) return p;
  return "";
}

/// Opens a resource for reading; a stream without file or buffer when it does not open.
InputStream Connector::openInputStream(const J_String& url) {
  std::string name = resourceName(url);
  if (name.empty()) return InputStream();
  for (const std::string& p : resourceCandidates(name)) {
    int fd = openRead(p);
    if (fd >= 0) return InputStream(handleOf(fd, p));
  }
  return InputStream();
}

/// Opens a save slot for reading, creating a slot of one zero byte when it does not exist yet.
DataInputStream Connector::openDataInputStream(const J_String& url) {
  std::string file = slotFileName(url);
  if (file.empty()) throw IOException("not a save slot location: " + bytesOf(url));
  int fd = openRead(file);
  if (fd < 0) {
    int c = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (c >= 0) {
      const char zero = 0;
      ssize_t w = ::write(c, &zero, 1);
      (void)w;
      ::close(c);
    }
    fd = openRead(file);
  }
  if (fd < 0) return DataInputStream(InputStream(ByteArray(1)));  // unreadable: an empty slot
  return DataInputStream(InputStream(handleOf(fd, file)));
}

/// Opens a save slot for writing into a temporary file in the same folder.
DataOutputStream Connector::openDataOutputStream(const J_String& url) {
  std::string file = slotFileName(url);
  if (file.empty()) {
    auto h = std::make_shared<FileHandle>();
    h->err = EINVAL;
    return DataOutputStream(h, bytesOf(url));
  }
  return openFileOutputStream(file);
}

/// Opens path + ".XXXXXX" (a fresh name, mode 0644) for writing; closing the stream renames it over path.
DataOutputStream Connector::openFileOutputStream(const std::string& path) {
  auto h = std::make_shared<FileHandle>();
  std::vector<char> tmpl(path.begin(), path.end());
  const char suffix[] = ".XXXXXX";
  tmpl.insert(tmpl.end(), suffix, suffix + sizeof suffix);  // with the terminating zero
  int fd = path.empty() ? -1 : ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) {
    h->err = path.empty() ? EINVAL : errno;
    return DataOutputStream(h, path);
  }
  ::fchmod(fd, 0644);
  h->fd = fd;
  h->path = tmpl.data();
  h->finalPath = path;
  return DataOutputStream(h, path);
}

namespace {

/// Whether name is stem + "." and the six letters or digits that a temporary file's name ends with.
bool isTemporaryOf(const std::string& name, const std::string& stem) {
  if (name.size() != stem.size() + 7 || name.compare(0, stem.size(), stem) != 0 || name[stem.size()] != '.') return false;
  for (size_t i = stem.size() + 1; i < name.size(); i++)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

/// Whether name is the temporary file of a save slot: "savedata_" digits ".bin." and six letters or digits.
bool isSlotTemporary(const std::string& name) {
  const std::string head = "savedata_";
  if (name.compare(0, head.size(), head) != 0) return false;
  size_t i = head.size();
  while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) i++;
  if (i == head.size() || i > head.size() + 10) return false;
  return isTemporaryOf(name, name.substr(0, i) + ".bin");
}

}  // namespace

/// Removes the temporary files that interrupted writes left beside path: those of path itself and those of
/// every save slot in its folder. Returns how many went.
int Connector::removeStaleTemporaries(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return 0;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (isTemporaryOf(name, base) || isSlotTemporary(name)) stale.push_back(name);
  }
  ::closedir(d);
  int removed = 0;
  for (const std::string& name : stale) {
    const std::string p = dir == "/" ? "/" + name : dir + "/" + name;
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(p.c_str()) == 0) removed++;
  }
  return removed;
}

/// Reads file whole through a file handle, or its first maxBytes bytes.
bool Connector::readFile(const std::string& file, ByteArray& data, std::string& error, int maxBytes) {
  int fd = openRead(file);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  std::shared_ptr<FileHandle> h = handleOf(fd, file);
  try {
    if (maxBytes < 0) {
      std::vector<int8_t> all = h->readAll();
      data = ByteArray(all.data(), static_cast<int>(all.size()));
    } else {
      std::vector<int8_t> head(static_cast<size_t>(maxBytes));
      int n = h->read(head.data(), maxBytes);
      data = ByteArray(head.data(), n);
    }
  } catch (const IOException& e) {
    error = e.what();
    return false;
  }
  return true;
}
