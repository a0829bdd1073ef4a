// PNG encoding through stb_image_write, replaced atomically on disk.
#include "engine/render/PngFile.h"

#include <vector>

#include "engine/base/AtomicFile.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace Engine
{
namespace
{
// Collects the encoded PNG: stb_image_write passes each piece here with the string given as
// `context`, so the whole picture is in memory before the disk is touched.
void AppendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
} // namespace

bool WritePng(const std::string& path, int width, int height, int channels, const uint8_t* pixels, bool bottomUp,
              std::string& error)
{
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || !pixels)
    {
        error = "cannot write " + path + ": no picture to write";
        return false;
    }
    // Rows are tightly packed, with no padding: 5 RGB pixels take 15 bytes. Widening before
    // multiplying keeps the product out of int.
    const auto rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    std::vector<uint8_t> topDown;
    const uint8_t* rows = pixels;
    if (bottomUp)
    {
        topDown.resize(rowBytes * static_cast<size_t>(height));
        // Row y comes from source row height - 1 - y: with 3 rows, 0, 1, 2 are filled from 2, 1,
        // 0.
        for (int y = 0; y < height; ++y)
            std::copy_n(pixels + rowBytes * static_cast<size_t>(height - 1 - y), rowBytes,
                        topDown.data() + rowBytes * static_cast<size_t>(y));
        rows = topDown.data();
    }
    std::string encoded;
    if (!stbi_write_png_to_func(AppendBytes, &encoded, width, height, channels, rows, static_cast<int>(rowBytes)))
    {
        error = "cannot write " + path + ": PNG encoding failed";
        return false;
    }
    // Reached only after encoding succeeded, so a failed encode leaves the old file alone.
    return AtomicFile::TryReplace(path, encoded, &error);
}
} // namespace Engine
