#include "engine/backends/web/PagePointer.h"

namespace Engine
{
PointerState PagePointer::Pointer(const PageSurface& surface) const
{
    // Both come as CSS pixels from the canvas's top-left corner.
    auto toPixels = [&surface](float x, float y) { return surface.ToPixels(x, y); };
    return tracker_.Pointer(toPixels, toPixels);
}
} // namespace Engine
