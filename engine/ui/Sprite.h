// A picture for UI images, decoded from a PNG file: its size and its RGBA pixels. The window
// runner makes a GPU texture of it the first time it is drawn; headless runs only keep the data.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Asset.h"

namespace Engine
{
class Sprite : public Asset
{
public:
    // Loaded from its file only: a sprite has no fields of its own in content.
    static void Reflect(TypeBuilder<Sprite>& b) { b.Name("Engine.Sprite").Base<Asset>(); }

    Sprite() = default;
    // Pixels: width × height × 4 bytes, rows from the top, straight (not premultiplied) alpha.
    Sprite(int width, int height, std::vector<uint8_t> pixels);

    // Decodes PNG bytes. Throws ContentError naming `source` and the reason when the bytes are
    // not an image that can be read.
    static std::shared_ptr<Sprite> Decode(const uint8_t* bytes, size_t size, const std::string& source);
    // Reads and decodes the PNG file `file`; throws ContentError when it cannot.
    static std::shared_ptr<Sprite> FromFile(const std::string& file);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};
} // namespace Engine
