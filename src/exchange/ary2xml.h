/** @file ary2xml.h  C interface of the XML exchange library libary2xml.so: items of GML files, elevation tuples,
 *  and elevation files written from a height array. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(ARY2XML_BUILD)
#define ARY2XML_API __attribute__((visibility("default")))
#else
#define ARY2XML_API
#endif

/* Negative results of xmlReadTuple and ary2xml. */
#define ARY2XML_ERR_READ (-1)  /* the file cannot be read, or it is not well-formed XML (a cut file) */
#define ARY2XML_ERR_GRID (-2)  /* no usable grid: limits, start point, sequence rule or tuple list */
#define ARY2XML_ERR_TUPLE (-3) /* a tuple that is not "label,value" with a decimal value */
#define ARY2XML_ERR_PAST (-4)  /* tuples run past the end of the grid */
#define ARY2XML_ERR_CELLS (-5) /* the grid has more cells than the caller's arrays */
#define ARY2XML_ERR_WRITE (-6) /* the file could not be written (nothing was replaced) */
#define ARY2XML_ERR_ARGS (-7)  /* bad arguments */

/* Height of a cell without data. */
#define ARY2XML_NO_DATA (-32768)

/* The text of an item of file: the first match of tag at position start or after it (0: the first one).
 * tag is
 *   - an element name ("gml:posList"); prefixes are ignored on both sides, so "posList" and
 *     "gml:posList" match the same elements;
 *   - "@ATTR NAME": attribute ATTR of each element NAME, or of its nearest ancestor that has one (an empty
 *     text when none has), in the order and at the positions of NAME;
 *   - an XPath expression starting with '/' or '(' (element nodes give their text, attribute nodes their
 *     value; names are matched as written, with their prefixes).
 * The text goes into buf, cut to size − 1 bytes and zero-terminated; need (may be null) gets its full length,
 * so a caller can ask again with a larger buffer. Returns the position to pass for the next match
 * (1 + the match's number), 0 when there is none or the file cannot be read. Texts are UTF-8 whatever the
 * file's encoding. The file is parsed once and kept until another file is asked for or xmlRelease(). */
ARY2XML_API uint32_t xmlReadItem(const char* file, const char* tag, char* buf, uint32_t size, uint32_t* need, uint32_t start);

/* Fills kinds and z (cells entries each, northernmost row first, west to east) from the first elevation grid
 * of file: the grid is high − low + 1 columns by rows, tuple k of the tuple list is cell
 * start y × columns + start x + k (grid coordinates relative to low), every other cell gets kind −1 and
 * ARY2XML_NO_DATA. A tuple is "label,value" (or a bare value): value in metres, × 10 rounded half away from zero
 * on its decimal text; −9999 is no data; beyond ±3276.7 m it is clamped to ±32767 and counted in *clamped (may be
 * null). Labels: 海水面 0, 内水面 1, a decimal number 0–48 that kind, anything else −1. Writes nothing past cells
 * entries. Returns the number of cells with a height, or a negative ARY2XML_ERR_ value. */
ARY2XML_API int32_t xmlReadTuple(const char* file, int8_t* kinds, int16_t* z, int32_t cells, int32_t* clamped);

/* Writes an FG-GML elevation file of cols × |rows| samples of z (R units, 0.1 m; ARY2XML_NO_DATA none) with
 * kinds (may be null: every sample 地表面): rows < 0 means the first row of the arrays is the southernmost.
 * The lower corner is (lat, lon) in degrees, the samples lie ms R units apart (9 × 10⁻⁷ degree of latitude
 * per R unit, longitude spacing divided by the cosine of lat). Labels: 海水面 for kind 0, 内水面 for 1, the
 * decimal kind for the others, 地表面 (データなし without a height) for kind −1. The file is written under a
 * temporary name beside file and renamed over it once complete. Returns 0, or ARY2XML_ERR_WRITE /
 * ARY2XML_ERR_ARGS. */
ARY2XML_API int32_t ary2xml(const int16_t* z, const int8_t* kinds, int32_t cols, int32_t rows, int32_t ms, double lat, double lon,
                const char* file);

/* Drops the kept parse of the last file. */
ARY2XML_API void xmlRelease(void);

#ifdef __cplusplus
}
#endif
