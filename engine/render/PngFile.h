// Writing pictures as PNG files (screenshots).
#pragma once

#include <cstdint>
#include <string>

namespace Engine
{
// Writes `width` x `height` pixels of `channels` bytes each (3: RGB, 4: RGBA) to `path` as PNG.
// `bottomUp` says that the first row in `pixels` is the bottom of the picture (as OpenGL reads
// them); the file always starts at the top. The file is replaced whole or not at all. False with
// `error` set when it could not be written.
bool WritePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels, bool bottomUp,
              std::string& error);
} // namespace Engine
