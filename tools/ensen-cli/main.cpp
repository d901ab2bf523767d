/** @file main.cpp  ensen-cli: runs game scripts headless, sends copy-data payloads to a viewer, inspects saves. */
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/headless/Driver.h"

int cmdSaveInfo(int argc, char** argv);

namespace {

/// Prints the usage and returns 2.
int usage() {
  std::fprintf(stderr,
               "usage: ensen-cli run [--dir D] SCRIPT|-\n"
               "       ensen-cli send SOCKET PAYLOAD\n"
               "       ensen-cli save-info FILE\n");
  return 2;
}

/// run [--dir D] SCRIPT
int cmdRun(int argc, char** argv) {
  std::string dir, script;
  for (int i = 2; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--dir" && i + 1 < argc) {
      dir = argv[++i];
    } else if (script.empty()) {
      script = a;
    } else {
      return usage();
    }
  }
  if (script.empty()) return usage();
  std::ifstream file;
  std::istream* in = &std::cin;
  std::string name = "-";
  if (script != "-") {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(script, ec);
    file.open(p);
    if (!file) {
      std::fprintf(stderr, "%s: cannot read the script\n", script.c_str());
      return 2;
    }
    in = &file;
    name = script;
  }
  if (!dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (chdir(dir.c_str()) != 0) {
      std::fprintf(stderr, "%s: cannot use as working directory: %s\n", dir.c_str(), std::strerror(errno));
      return 2;
    }
  }
  Driver d;
  return d.run(*in, name);
}

/// send SOCKET PAYLOAD: one datagram with the payload and its NUL.
int cmdSend(int argc, char** argv) {
  if (argc != 4) return usage();
  std::string path = argv[2];
  std::string payload = argv[3];
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    std::fprintf(stderr, "%s: socket path too long\n", path.c_str());
    return 2;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  if (fd < 0) {
    std::perror("socket");
    return 1;
  }
  ssize_t n = sendto(fd, payload.c_str(), payload.size() + 1, 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  int err = errno;
  close(fd);
  if (n < 0) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), std::strerror(err));
    return 1;
  }
  return 0;
}

}  // namespace

/// ensen-cli run … | send …
int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string cmd = argv[1];
  if (cmd == "run") return cmdRun(argc, argv);
  if (cmd == "send") return cmdSend(argc, argv);
  if (cmd == "save-info") return cmdSaveInfo(argc, argv);
  return usage();
}
