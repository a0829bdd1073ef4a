#include "engine/backends/web/PageSurface.h"

#include <algorithm>
#include <cmath>

namespace Engine
{
bool PageSurface::Resize(double cssWidth, double cssHeight, double devicePixelRatio)
{
    if (!(cssWidth >= 1) || !(cssHeight >= 1))
        return false;
    cssWidth_ = cssWidth;
    cssHeight_ = cssHeight;
    const double ratio = std::clamp(std::isfinite(devicePixelRatio) ? devicePixelRatio : 1.0, 1.0, MaxPixelRatio);
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    if (width == pixelWidth_ && height == pixelHeight_)
        return false;
    pixelWidth_ = width;
    pixelHeight_ = height;
    return true;
}

Vector2 PageSurface::ToPixels(float cssX, float cssY) const
{
    // The share of the canvas the point stands at, in the pixels it is drawn with.
    const float width = static_cast<float>(std::max(pixelWidth_, 1));
    const float height = static_cast<float>(std::max(pixelHeight_, 1));
    const float scaleX = width / static_cast<float>(cssWidth_);
    const float scaleY = height / static_cast<float>(cssHeight_);
    return Vector2(std::clamp(cssX * scaleX, 0.0f, width - 1.0f),
                   std::clamp(height - 1.0f - cssY * scaleY, 0.0f, height - 1.0f));
}
} // namespace Engine
