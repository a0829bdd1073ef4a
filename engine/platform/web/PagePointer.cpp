#include "engine/platform/web/PagePointer.h"

#include <algorithm>

namespace Engine
{
PointerState PagePointer::Pointer(float cssWidth, float cssHeight, int pixelWidth, int pixelHeight) const
{
    const float width = static_cast<float>(std::max(pixelWidth, 1));
    const float height = static_cast<float>(std::max(pixelHeight, 1));
    const float scaleX = width / std::max(cssWidth, 1.0f);
    const float scaleY = height / std::max(cssHeight, 1.0f);
    // CSS pixels from the top become pixels from the bottom, kept on the screen.
    auto toPixels = [&](float x, float y)
    {
        return Vector2(std::clamp(x * scaleX, 0.0f, width - 1.0f),
                       std::clamp(height - 1.0f - y * scaleY, 0.0f, height - 1.0f));
    };

    return tracker_.Pointer(toPixels, toPixels);
}
} // namespace Engine
