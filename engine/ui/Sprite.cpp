#include "engine/ui/Sprite.h"

#include <stb/stb_image.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/content/Resources.h"

namespace Engine
{
namespace
{
// Sprites larger than this on a side are refused rather than decoded into huge buffers.
constexpr int MaxSide = 8192;

std::string FailureReason()
{
    const char* reason = stbi_failure_reason();
    return reason ? reason : "unknown reason";
}
} // namespace

Sprite::Sprite(int width, int height, std::vector<uint8_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels))
{
    if (width <= 0 || height <= 0 || pixels_.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw std::invalid_argument("A sprite needs width × height × 4 bytes of pixels.");
}

std::shared_ptr<Sprite> Sprite::Decode(const uint8_t* bytes, size_t size, const std::string& source)
{
    if (size == 0 || size > static_cast<size_t>(INT32_MAX))
        throw ContentError(source, "",
                           std::string("not a readable PNG image (") + (size == 0 ? "empty" : "too large") + ")");
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &channels))
        throw ContentError(source, "", "not a readable PNG image (" + FailureReason() + ")");
    if (width > MaxSide || height > MaxSide)
        throw ContentError(source, "",
                           "the image is " + std::to_string(width) + " × " + std::to_string(height) +
                               " pixels; sprites may be at most " + std::to_string(MaxSide) + " on a side");
    stbi_uc* decoded = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
    if (!decoded)
        throw ContentError(source, "", "not a readable PNG image (" + FailureReason() + ")");
    std::vector<uint8_t> pixels(decoded, decoded + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(decoded);
    return std::make_shared<Sprite>(width, height, std::move(pixels));
}

std::shared_ptr<Sprite> Sprite::FromFile(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ContentError(file, "", "the file cannot be read");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes.data(), bytes.size(), file);
}
} // namespace Engine
