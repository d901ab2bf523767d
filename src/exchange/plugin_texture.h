/** @file plugin_texture.h  Texture images of model plug-ins: PNG (libpng) or uncompressed BMP. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/PluginModel.h"

/// Largest side of a plug-in texture, in pixels.
constexpr int PLUGIN_TEXTURE_MAX = 4096;

/// The bytes of a regular file of at most 64 MiB; false (bytes unchanged) for anything else or a read error.
bool readPluginFile(const std::string& path, std::string& bytes);

/// Reads a PNG, or a BMP of 8, 24 or 32 bits without compression, into tex (opaque pixels); false with the
/// reason in why (tex unchanged) when the file is missing, damaged, of another kind or larger than
/// PLUGIN_TEXTURE_MAX on a side.
bool readPluginTexture(const std::string& path, PluginTexture& tex, std::string& why);

/// Applies a description's colour keys: pixels of the colour change[0..2] become change[3..5] (when six
/// values are given), then pixels of the transparent colour get alpha 0 (when three are given).
void applyPluginColors(PluginTexture& tex, const std::vector<int32_t>& transparent, const std::vector<int32_t>& change);
