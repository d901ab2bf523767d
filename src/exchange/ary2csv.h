/** @file ary2csv.h  C interface of libary2csv.so: station lines of CSV files (RFC 4180 quoting). */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(ARY2CSV_BUILD)
#define ARY2CSV_API __attribute__((visibility("default")))
#else
#define ARY2CSV_API
#endif

enum {
  CSV_FIELDS = 16,     ///< fields CSV_division keeps of one line
  CSV_FIELD_SIZE = 256  ///< bytes of a field slot, the terminating zero included
};

/// Opens an existing file for reading; a file descriptor, or −1 (errno set).
ARY2CSV_API int32_t CSV_CreateFile_READ(const char* file);
/// Creates (or empties) a file for writing, mode 0644; a file descriptor, or −1 (errno set).
ARY2CSV_API int32_t CSV_CreateFile_WRITE(const char* file);

/// Splits one line (without its line end) into fields: comma-separated, a field in double quotes may hold
/// commas and doubled quotes. At most 16 fields are kept (the rest are dropped); a field longer than 255
/// bytes is cut at a CP932 character boundary. Unused slots are emptied. Returns the number of fields
/// kept (0 for a null line).
ARY2CSV_API int32_t CSV_division(char fields[16][256], const char* line);

/// Each writes one line ending in CR LF; text is quoted where it holds a comma, a quote, CR, LF or blanks
/// at its ends. Returns 0, or −1 when the line could not be written whole (errno set).
/// "ST,name,x,y"
ARY2CSV_API int32_t CSV_WriteST(int32_t fd, const char* name, int32_t x, int32_t y);
/// "YD,name,x,y"
ARY2CSV_API int32_t CSV_WriteYD(int32_t fd, const char* name, int32_t x, int32_t y);
/// ",SB,x,y"
ARY2CSV_API int32_t CSV_WriteSB(int32_t fd, int32_t x, int32_t y);
/// ",PF,text"
ARY2CSV_API int32_t CSV_WritePF(int32_t fd, const char* text);
/// ",,FB,fx,fy,fz,tx,ty,tz"
ARY2CSV_API int32_t CSV_WriteFB(int32_t fd, int32_t fx, int32_t fy, int32_t fz, int32_t tx, int32_t ty, int32_t tz);

#ifdef __cplusplus
}
#endif
