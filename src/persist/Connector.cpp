/** @file Connector.cpp  Storage locations: resources beside the program, save slots in the working directory. */
#include "persist/Connector.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "persist/FileHandle.h"
#include "persist/IOException.h"

namespace {

const char kResourcePrefix[] = "resource:///";      // 12 characters
const char kSlotPrefix[] = "scratchpad:///0;pos=";  // 20 characters
constexpr size_t kMaxResourcePath = 260;

/// The bytes of a location before its first zero byte.
std::string bytesOf(const J_String& url) { return url._toCP(); }

/// The folder of the running executable ("" if unknown).
std::string exeDir() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string p(buf, static_cast<size_t>(n));
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? "" : p.substr(0, slash);
}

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
    return DataOutputStream(h);
  }
  return openFileOutputStream(file);
}

/// Opens a temporary file beside file; the stream's close renames it over file.
DataOutputStream Connector::openFileOutputStream(const std::string& file) {
  auto h = std::make_shared<FileHandle>();
  if (file.empty()) {
    h->err = EINVAL;
    return DataOutputStream(h);
  }
  std::vector<char> tmpl(file.begin(), file.end());
  const char suffix[] = ".XXXXXX";
  tmpl.insert(tmpl.end(), suffix, suffix + sizeof suffix);  // with the terminating zero
  int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) {
    h->err = errno;
    return DataOutputStream(h);
  }
  ::fchmod(fd, 0644);
  h->fd = fd;
  h->path = tmpl.data();
  h->finalPath = file;
  return DataOutputStream(h);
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
