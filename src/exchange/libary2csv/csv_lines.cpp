/** @file csv_lines.cpp  libary2csv: station lines split with libcsv and written with RFC 4180 quoting. */
#include <csv.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "exchange/ary2csv.h"

namespace {

/// Bytes of a field up to 255, cut before a CP932 character that would not fit whole.
size_t cutLength(const unsigned char* s, size_t n) {
  const size_t limit = CSV_FIELD_SIZE - 1;
  if (n <= limit) return n;
  size_t i = 0;
  while (i < limit) {
    unsigned char b = s[i];
    size_t w = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
    if (i + w > limit) break;
    i += w;
  }
  return i;
}

/// The fields of one line as libcsv reports them.
struct Split {
  char (*fields)[CSV_FIELD_SIZE];
  int count = 0;
};

void onField(void* data, size_t len, void* user) {
  Split* s = static_cast<Split*>(user);
  if (s->count >= CSV_FIELDS) return;
  size_t n = data ? cutLength(static_cast<const unsigned char*>(data), len) : 0;
  if (n) std::memcpy(s->fields[s->count], data, n);
  s->fields[s->count][n] = 0;
  s->count++;
}

void onRow(int, void*) {}

/// A text field, quoted when it holds a comma, a quote, CR or LF, or begins or ends with a blank.
std::string field(const char* text) {
  std::string s = text ? text : "";
  bool quote = s.find_first_of(",\"\r\n") != std::string::npos ||
               (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.back() == ' ' || s.back() == '\t'));
  if (!quote) return s;
  std::string q(s.size() * 2 + 2, '\0');
  size_t n = csv_write(q.data(), q.size(), s.data(), s.size());
  q.resize(n);
  return q;
}

/// Writes the line and its CR LF whole; 0, or −1 with errno set.
int32_t writeLine(int32_t fd, std::string line) {
  line += "\r\n";
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

std::string num(int32_t v) { return std::to_string(v); }

}  // namespace

extern "C" {

int32_t CSV_CreateFile_READ(const char* file) {
  if (!file) {
    errno = EINVAL;
    return -1;
  }
  return ::open(file, O_RDONLY | O_CLOEXEC);
}

int32_t CSV_CreateFile_WRITE(const char* file) {
  if (!file) {
    errno = EINVAL;
    return -1;
  }
  return ::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

int32_t CSV_division(char fields[16][256], const char* line) {
  if (!fields) return 0;
  for (int i = 0; i < CSV_FIELDS; i++) fields[i][0] = 0;
  if (!line) return 0;
  csv_parser p;
  if (csv_init(&p, 0) != 0) return 0;
  Split s{fields};
  csv_parse(&p, line, std::strlen(line), onField, onRow, &s);
  csv_fini(&p, onField, onRow, &s);
  csv_free(&p);
  return s.count;
}

int32_t CSV_WriteST(int32_t fd, const char* name, int32_t x, int32_t y) {
  return writeLine(fd, "ST," + field(name) + "," + num(x) + "," + num(y));
}

int32_t CSV_WriteYD(int32_t fd, const char* name, int32_t x, int32_t y) {
  return writeLine(fd, "YD," + field(name) + "," + num(x) + "," + num(y));
}

int32_t CSV_WriteSB(int32_t fd, int32_t x, int32_t y) { return writeLine(fd, ",SB," + num(x) + "," + num(y)); }

int32_t CSV_WritePF(int32_t fd, const char* text) { return writeLine(fd, ",PF," + field(text)); }

int32_t CSV_WriteFB(int32_t fd, int32_t fx, int32_t fy, int32_t fz, int32_t tx, int32_t ty, int32_t tz) {
  return writeLine(fd, ",,FB," + num(fx) + "," + num(fy) + "," + num(fz) + "," + num(tx) + "," + num(ty) + "," +
                           num(tz));
}

}  // extern "C"
