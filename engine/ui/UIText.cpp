#include "engine/ui/UIText.h"

namespace Engine
{
Vector2 AlignmentPoint(TextAlignment alignment)
{
    int index = static_cast<int>(alignment);
    if (index < 0 || index > 8)
        index = static_cast<int>(TextAlignment::MiddleCenter);
    return Vector2(0.5f * static_cast<float>(index % 3), 1.0f - 0.5f * static_cast<float>(index / 3));
}
} // namespace Engine
