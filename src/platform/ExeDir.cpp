/** @file ExeDir.cpp  The running executable's folder from /proc/self/exe. */
#include "platform/ExeDir.h"

#include <climits>
#include <unistd.h>

std::string exeDir() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string p(buf, static_cast<size_t>(n));
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? "" : p.substr(0, slash);
}
