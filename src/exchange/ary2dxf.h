/** @file ary2dxf.h  C interface of libary2dxf.so: track segments read from and written to ASCII DXF. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(ARY2DXF_BUILD)
#define ARY2DXF_API __attribute__((visibility("default")))
#else
#define ARY2DXF_API
#endif

/// Values dxf2ary gives per segment: from z, y, x, to z, y, x (R units, 0.1 m), then the class.
enum { ARY2DXF_VALUES = 7 };

/// Reads the ASCII DXF file (R12 … R2018) whole. LINE, LWPOLYLINE, POLYLINE (2D and 3D; meshes are
/// ignored) and ARC entities of the drawing become segments; arcs and bulges become the fewest equal
/// chords of at most 10° each; entities inside blocks and of paper space are left out. Coordinates are
/// converted by $INSUNITS to R units (metres × 10, rounded; clamped to the 32-bit range). Per segment:
/// layers[i] is the layer name in CP932, cut to 15 bytes at a character boundary and zero-filled; values
/// [7i … 7i + 6] as ARY2DXF_VALUES says; the class is the ENSEN 1070 XDATA value when it is 4, 6, 8, 12
/// or 24, 12 for another value, and 0 when the entity carries no ENSEN XDATA.
/// Returns 1 with *count segments; 0 with *count = 0 when the file cannot be read (missing, binary DXF,
/// not DXF, cut before EOF); 0 with *count > capacity when the file holds more segments than capacity:
/// nothing is written then, and the caller asks again with capacity ≥ *count.
ARY2DXF_API int32_t dxf2ary(const char* file, char (*layers)[16], int32_t* values, int32_t capacity,
                            int32_t* count);

/// Writes count segments as an AC1015 DXF file in metres ($INSUNITS 6): per segment six coordinates
/// xyz[6i … 6i + 5] (from x, y, z, to x, y, z, R units, written as R / 10 exactly), a layer name
/// (layers[i], at most 15 bytes of printable ASCII) and a class (classes[i], XDATA ENSEN 1070). The
/// layers secchi, kouka, horiwari and tunnel are always in the layer table. The file is written beside
/// itself under a temporary name and renamed over file only when every byte reached the disk.
/// Returns 1 on success, 0 when an argument is bad or the file cannot be written (nothing is changed).
ARY2DXF_API int32_t ary2dxf(const int32_t* xyz, const char (*layers)[16], const int8_t* classes, int32_t count,
                            const char* file);

#ifdef __cplusplus
}
#endif
