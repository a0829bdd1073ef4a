// An axis-aligned rectangle in screen pixels, origin at the bottom-left of the screen.
#pragma once

#include "engine/base/Math.h"

namespace Engine
{
struct Rect
{
    float x = 0, y = 0, width = 0, height = 0;

    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so that a point on the border of two touching rects hits both.
    bool Contains(Vector2 point) const
    {
        return point.x >= x && point.x <= XMax() && point.y >= y && point.y <= YMax();
    }
};
} // namespace Engine
