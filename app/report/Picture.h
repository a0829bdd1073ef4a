// A picture drawn in software for the level report and the level overview: filled shapes, lines
// and text on a white or coloured ground, smoothed by drawing at twice the size, saved as PNG.
// It needs no window and no GPU, so it works in headless runs and in CI.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace Breakwall
{
struct Rgba
{
    float r = 0, g = 0, b = 0, a = 1;
};

class Picture
{
public:
    // `width` × `height` pixels of the saved file; coordinates are in those pixels, y down.
    Picture(int width, int height, Rgba ground);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    // ---- clipping: drawing stays inside the rectangle until it is reset
    void Clip(float x0, float y0, float x1, float y1);
    void ResetClip();

    // ---- shapes
    void FillRect(float x0, float y0, float x1, float y1, Rgba color);
    // Any simple polygon (convex or not), by the even-odd rule.
    void FillPolygon(const std::vector<Engine::Vector2>& points, Rgba color);
    void FillCircle(Engine::Vector2 centre, float radius, Rgba color);
    void Line(Engine::Vector2 from, Engine::Vector2 to, float width, Rgba color);

    // ---- text (DejaVu Sans, as the game's UI; without the font installed texts are skipped)
    enum class Align
    {
        Left,
        Centre,
        Right,
    };
    // `size` is the pixel height of a line; `at` is the left, middle or right end of the baseline.
    void Text(Engine::Vector2 at, const std::string& text, float size, Rgba color, Align align = Align::Left,
              bool bold = false);
    float TextWidth(const std::string& text, float size, bool bold = false) const;

    // Writes the PNG file; false with `error` set when it cannot be written.
    bool Save(const std::string& file, std::string& error) const;

private:
    struct Font;
    void Blend(int x, int y, Rgba color, float coverage);
    const Font* FontOf(bool bold) const;

    int width_, height_;
    int scale_ = 2; // drawn at this many samples a pixel in each direction
    std::vector<Rgba> samples_;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0; // in samples, end exclusive
    mutable std::unique_ptr<Font> regular_, bold_;
};
} // namespace Breakwall
