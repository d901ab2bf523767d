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

// Runs one subcommand, chosen by the first argument, and returns its result as the exit status.
// Each handler gets the whole argv, so its own arguments begin at index 2. The run command opens
// the script, fixes the folder that includes start from, changes the working directory and only
// then hands the stream to a Driver. The send command puts one datagram on a Unix socket and needs
// no game. Errors go to stderr, and bad usage gives 2.
int cmdSaveInfo(int argc, char** argv);
int cmdModel(int argc, char** argv);
int cmdTexture(int argc, char** argv);

namespace {

/// The command lines.
const char kUsage[] =
    "usage: ensen-cli run [--dir D] SCRIPT|-\n"
    "       ensen-cli send SOCKET PAYLOAD\n"
    "       ensen-cli save-info FILE\n"
    "       ensen-cli model NAME OUT.png [--view top|side|front] [--type T] [--color 0xRRGGBB] [--size W H]\n"
    "       ensen-cli texture IN.bmp OUT.png\n"
    "       ensen-cli --help | --version\n";

/// The rest of `ensen-cli --help`: the script commands.
const char kScript[] =
    "\n"
    "run: runs the game headless from a script (a file, or - for standard input), in D as the working\n"
    "directory; exit 0 when every expect held, 1 when one failed, 2 on a script error.\n"
    "send: one copy-data datagram to a running viewer (ensen -X...).\n"
    "save-info: checks a save file as loading would and prints what it holds as JSON; exit 0 valid, 1 refused.\n"
    "model: draws one 3D model of the game off-screen (unlit, parallel projection) and prints its faces as JSON.\n"
    "texture: makes a texture of a BMP file as the game does and writes it as an RGBA PNG.\n"
    "\n"
    "Script lines (one a line, # starts a comment, times in virtual ms):\n"
    "  size W H               client size (start size, or a resize once the game runs)\n"
    "  seed N                 the boot seed of the random numbers (default 1)\n"
    "  wait MS                MS ms of virtual time pass\n"
    "  press KEY [MS]         key down, MS ms (default 40), key up, 40 ms\n"
    "  down KEY, up KEY       one key-down or key-up message\n"
    "  move X Y               mouse move to client pixel (X, Y)\n"
    "  click X Y [L|R|M]      move, button down, 40 ms, button up, 40 ms\n"
    "  button L|R|M down|up   one button message\n"
    "  wheel N                N wheel notches, + away from the user\n"
    "  type TEXT              TEXT (UTF-8) into the open text entry, then Return\n"
    "  copydata TEXT          TEXT reaches the game as a datagram of the viewer socket\n"
    "  restart                the program ends and starts again in the same folder\n"
    "  truncate FILE BYTES    cuts a file of the working folder to BYTES\n"
    "  poke FILE OFFSET VALUE sets one byte of a file of the working folder\n"
    "  include FILE           the lines of FILE (beside the including file) run in place\n"
    "  load FILE              the program starts again with a save file (ensen --load FILE)\n"
    "  history FILE           the company history as CSV\n"
    "  graph NAME FILE        one chart of the graph window as a PNG (NAME: 資金 ... or cash, balance,\n"
    "                         fares, passengers, trains, town)\n"
    "  diskfull on|off        files stop growing (every write fails as on a full disk) or grow again\n"
    "  shot FILE              paint now and write the client area as a PNG\n"
    "  dump FILE              the state as JSON (- for standard output)\n"
    "  expect PATH OP VALUE   compare a state value (OP: == != < <= > >=; VALUE a number or \"text\")\n"
    "\n"
    "Keys: up down left right enter z x esc space shift 0..9 (top row) f1..f12 kp0..kp9 kpenter kpplus\n"
    "kpminus kpstar kpslash colon hash (the top-row 3), and sc:N for key-table index N.\n";

/// Prints the usage and returns 2.
int usage() {
  // Goes to stderr because it reports an error; --help writes the same text to stdout and returns
  // 0.
  std::fputs(kUsage, stderr);
  return 2;
}

/// run [--dir D] SCRIPT
int cmdRun(int argc, char** argv) {
  std::string dir, script;
  // The option and the script may come in either order, and a repeated --dir replaces the earlier
  // one. A second plain argument is bad usage.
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
  // Standard input stays the source when the script is "-". Otherwise this points at the local
  // file stream, which therefore has to live until d.run returns.
  std::istream* in = &std::cin;
  std::string name = "-";
  if (script != "-") {
    std::error_code ec;
    // The error_code overload does not throw; if it fails it gives an empty path, and the open
    // below then reports the script as unreadable.
    std::filesystem::path p = std::filesystem::absolute(script, ec);
    file.open(p);
    if (!file) {
      std::fprintf(stderr, "%s: cannot read the script\n", script.c_str());
      return 2;
    }
    in = &file;
    name = script;
  }
  // Includes name their files relative to the script's folder, also after --dir changes the working folder.
  std::error_code cwdError;
  // Must be worked out before chdir, since a relative script resolves against the current folder:
  // started in /w with s/a.txt, the base is /w/s. For standard input the base is the starting
  // folder itself.
  const std::filesystem::path base =
      script != "-" ? std::filesystem::absolute(script, cwdError).parent_path() : std::filesystem::current_path(cwdError);
  if (!dir.empty()) {
    std::error_code ec;
    // The result is not checked here, because a folder that could not be made makes the chdir
    // below fail, and that is reported.
    std::filesystem::create_directories(dir, ec);
    if (chdir(dir.c_str()) != 0) {
      std::fprintf(stderr, "%s: cannot use as working directory: %s\n", dir.c_str(), std::strerror(errno));
      return 2;
    }
  }
  // Created after the chdir, so relative paths used during the run refer to the --dir folder,
  // while m_sDir still holds the starting base.
  Driver d;
  d.m_sDir = base.string();
  return d.run(*in, name);
}

/// send SOCKET PAYLOAD: one datagram with the payload and its NUL.
int cmdSend(int argc, char** argv) {
  if (argc != 4) return usage();
  std::string path = argv[2];
  std::string payload = argv[3];
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // sun_path must also hold the closing NUL, so a path exactly as long as the array is refused
  // too. With the 108 bytes of Linux, 107 characters is the longest that passes.
  if (path.size() >= sizeof addr.sun_path) {
    std::fprintf(stderr, "%s: socket path too long\n", path.c_str());
    return 2;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  // A datagram socket keeps the payload as one message. It needs no connect or bind, as sendto
  // names the receiver.
  int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  if (fd < 0) {
    std::perror("socket");
    return 1;
  }
  ssize_t n = sendto(fd, payload.c_str(), payload.size() + 1, 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  // Saved before close, which may overwrite errno and so hide why the send failed.
  int err = errno;
  close(fd);
  if (n < 0) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), std::strerror(err));
    return 1;
  }
  return 0;
}

}  // namespace

/// ensen-cli run … | send … | --help | --version
int main(int argc, char** argv) {
  // Guards the read of argv[1] below.
  if (argc < 2) return usage();
  std::string cmd = argv[1];
  if (cmd == "--help") {
    std::fputs(kUsage, stdout);
    std::fputs(kScript, stdout);
    return 0;
  }
  if (cmd == "--version") {
    std::printf("ensen-cli %s\n", ENSEN_VERSION);
    return 0;
  }
  if (cmd == "run") return cmdRun(argc, argv);
  if (cmd == "send") return cmdSend(argc, argv);
  if (cmd == "save-info") return cmdSaveInfo(argc, argv);
  if (cmd == "model") return cmdModel(argc, argv);
  if (cmd == "texture") return cmdTexture(argc, argv);
  // An unknown command ends like a missing one, with the usage text and 2.
  return usage();
}
