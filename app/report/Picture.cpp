/*
 * A small software painter for the report's images. Shapes and glyphs are drawn in picture pixels
 * onto a grid of samples scale_ times finer in both directions, and Save averages the samples
 * down, which is what smooths the edges of shapes. Rectangles, circles and lines all become
 * polygons; polygons and text both end in Blend, the one place that applies the clip and changes
 * samples. Later drawing therefore lies over earlier drawing.
 */
#include "app/report/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The glyphs are drawn with the font library of the stb collection, kept private to this file.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "engine/render/PngFile.h"
#include "engine/ui/SystemFonts.h"

namespace Breakwall
{
// The font info points into bytes, so the buffer must stay unchanged for as long as info is used.
struct Picture::Font
{
    std::vector<char> bytes;
    stbtt_fontinfo info{};
    bool ready = false;
};

// Sizes below 1 are raised to 1, so there is at least one pixel to save. The sample count reads
// width_ and height_, which therefore have to be declared before samples_ in the class.
Picture::Picture(int width, int height, Rgba ground)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      samples_(static_cast<size_t>(width_ * scale_) * static_cast<size_t>(height_ * scale_), ground)
{
    ResetClip();
}

// Defined here, where Font is a complete type, because the unique_ptr members need that to delete
// it.
Picture::~Picture() = default;

// Replaces the previous clip and does not intersect with it. Edges round outwards to whole
// samples: at a scale of 2, x from 1.3 to 4.2 covers samples 2 up to but not including 9. The far
// edges are clamped to at least the near ones, so a reversed rectangle gives an empty clip; the
// near edges must be set first for that.
void Picture::Clip(float x0, float y0, float x1, float y1)
{
    auto s = static_cast<float>(scale_);
    clipX0_ = std::clamp(static_cast<int>(std::floor(x0 * s)), 0, width_ * scale_);
    clipY0_ = std::clamp(static_cast<int>(std::floor(y0 * s)), 0, height_ * scale_);
    clipX1_ = std::clamp(static_cast<int>(std::ceil(x1 * s)), clipX0_, width_ * scale_);
    clipY1_ = std::clamp(static_cast<int>(std::ceil(y1 * s)), clipY0_, height_ * scale_);
}

void Picture::ResetClip()
{
    clipX0_ = clipY0_ = 0;
    clipX1_ = width_ * scale_;
    clipY1_ = height_ * scale_;
}

// The clip stays within the grid, so this test also keeps the index in bounds. Colour moves
// towards the new one by alpha times coverage: alpha 0.5 at coverage 0.5 takes a channel from 1 to
// 0.75 when painting 0.
void Picture::Blend(int x, int y, Rgba color, float coverage)
{
    if (x < clipX0_ || y < clipY0_ || x >= clipX1_ || y >= clipY1_)
        return;
    Rgba& under = samples_[static_cast<size_t>(y) * static_cast<size_t>(width_ * scale_) + static_cast<size_t>(x)];
    float a = color.a * coverage;
    under.r += (color.r - under.r) * a;
    under.g += (color.g - under.g) * a;
    under.b += (color.b - under.b) * a;
    under.a = a + under.a * (1 - a);
}

void Picture::FillRect(float x0, float y0, float x1, float y1, Rgba color)
{
    FillPolygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, color);
}

// Fills row by row with the even-odd rule, so concave outlines work and areas enclosed twice stay
// empty. The last point joins the first by itself.
void Picture::FillPolygon(const std::vector<Engine::Vector2>& points, Rgba color)
{
    if (points.size() < 3)
        return;
    auto s = static_cast<float>(scale_);
    float top = 1e30f, bottom = -1e30f;
    for (const Engine::Vector2& p : points)
    {
        top = std::min(top, p.y * s);
        bottom = std::max(bottom, p.y * s);
    }
    int first = std::max(clipY0_, static_cast<int>(std::floor(top)));
    int last = std::min(clipY1_ - 1, static_cast<int>(std::ceil(bottom)));
    std::vector<float> crossings;
    for (int y = first; y <= last; ++y)
    {
        // Sample centres: where the row's middle crosses the edges.
        float row = static_cast<float>(y) + 0.5f;
        crossings.clear();
        for (size_t i = 0; i < points.size(); ++i)
        {
            Engine::Vector2 a = points[i] * s, b = points[(i + 1) % points.size()] * s;
            // An end exactly on the row counts as above it, so an outline passing through a corner
            // crosses once, not twice. Horizontal edges are skipped too, which keeps the division
            // below from being by zero.
            if ((a.y <= row) == (b.y <= row))
                continue;
            crossings.push_back(a.x + (row - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2)
        {
            // Picks the samples whose centres lie within the span: crossings at 2.2 and 5.8 give 2
            // to 5, with centres 2.5 to 5.5.
            int from = std::max(clipX0_, static_cast<int>(std::ceil(crossings[i] - 0.5f)));
            int to = std::min(clipX1_ - 1, static_cast<int>(std::floor(crossings[i + 1] - 0.5f)));
            for (int x = from; x <= to; ++x)
                Blend(x, y, color, 1.0f);
        }
    }
}

void Picture::FillCircle(Engine::Vector2 centre, float radius, Rgba color)
{
    std::vector<Engine::Vector2> points;
    // More sides for larger circles: radius 20 gives 40, while tiny ones keep 12 and large ones
    // stop at 96.
    int steps = std::clamp(static_cast<int>(radius * 2.0f), 12, 96);
    for (int i = 0; i < steps; ++i)
    {
        float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(steps);
        points.push_back(centre + Engine::Vector2(std::cos(angle), std::sin(angle)) * radius);
    }
    FillPolygon(points, color);
}

void Picture::Line(Engine::Vector2 from, Engine::Vector2 to, float width, Rgba color)
{
    Engine::Vector2 along = to - from;
    float length = glm::length(along);
    if (length <= 0)
        return;
    // Half the width to either side, at right angles to the line. The ends are cut flat at the two
    // points, and a line without length has left above, as it has no direction.
    Engine::Vector2 side = Engine::Vector2(-along.y, along.x) / length * (width * 0.5f);
    FillPolygon({from + side, to + side, to - side, from - side}, color);
}

// Loads a font on first use and keeps the slot even when that fails, so the file is not searched
// for again. Bold falls back to regular; without regular the result is null, and text then has
// width 0 and is not drawn.
const Picture::Font* Picture::FontOf(bool bold) const
{
    std::unique_ptr<Font>& slot = bold ? bold_ : regular_;
    if (!slot)
    {
        slot = std::make_unique<Font>();
        std::string file = Engine::FindSystemFontFile(bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
        if (!file.empty())
            slot->bytes = Engine::ReadTrueTypeFile(file);
        if (!slot->bytes.empty())
            slot->ready =
                stbtt_InitFont(&slot->info, reinterpret_cast<const unsigned char*>(slot->bytes.data()), 0) != 0;
        if (!slot->ready && bold)
            return FontOf(false);
    }
    return slot->ready ? slot.get() : (bold ? FontOf(false) : nullptr);
}

float Picture::TextWidth(const std::string& text, float size, bool bold) const
{
    const Font* font = FontOf(bold);
    if (!font)
        return 0;
    float pixels = stbtt_ScaleForPixelHeight(&font->info, size);
    int width = 0;
    for (unsigned char c : text)
    {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font->info, c, &advance, &bearing);
        width += advance;
    }
    return static_cast<float>(width) * pixels;
}

// The height in at is the baseline, not the top of the text. With a width of 40 and x at 100,
// centred text starts at 80 and right-aligned text at 60.
void Picture::Text(Engine::Vector2 at, const std::string& text, float size, Rgba color, Align align, bool bold)
{
    const Font* font = FontOf(bold);
    if (!font || text.empty())
        return;
    float width = TextWidth(text, size, bold);
    float x = at.x - (align == Align::Centre ? width * 0.5f : align == Align::Right ? width : 0.0f);
    auto s = static_cast<float>(scale_);
    float pixels = stbtt_ScaleForPixelHeight(&font->info, size * s);
    float pen = x * s;
    auto baseline = static_cast<int>(std::lround(at.y * s));
    for (unsigned char c : text)
    {
        int w = 0, h = 0, left = 0, top = 0;
        // The fraction of the pen position goes into the glyph's shape and the whole part into
        // originX: a pen at 10.3 draws with a shift of 0.3 from sample 10. This keeps letter
        // spacing even.
        unsigned char* glyph = stbtt_GetCodepointBitmapSubpixel(&font->info, pixels, pixels, pen - std::floor(pen),
                                                                0.0f, c, &w, &h, &left, &top);
        auto originX = static_cast<int>(std::floor(pen));
        for (int gy = 0; gy < h; ++gy)
            for (int gx = 0; gx < w; ++gx)
                if (unsigned char coverage = glyph[gy * w + gx])
                    Blend(originX + left + gx, baseline + top + gy, color, static_cast<float>(coverage) / 255.0f);
        stbtt_FreeBitmap(glyph, nullptr);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font->info, c, &advance, &bearing);
        // The pen keeps its fraction and uses the same advances as TextWidth, so alignment fits
        // what is drawn.
        pen += static_cast<float>(advance) * pixels;
    }
}

bool Picture::Save(const std::string& file, std::string& error) const
{
    // Each pixel is the mean of its samples.
    std::vector<uint8_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    const int rowSamples = width_ * scale_;
    const float weight = 1.0f / static_cast<float>(scale_ * scale_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
        {
            Rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < scale_; ++sy)
                for (int sx = 0; sx < scale_; ++sx)
                {
                    const Rgba& sample =
                        samples_[static_cast<size_t>(y * scale_ + sy) * static_cast<size_t>(rowSamples) +
                                 static_cast<size_t>(x * scale_ + sx)];
                    sum.r += sample.r;
                    sum.g += sample.g;
                    sum.b += sample.b;
                    sum.a += sample.a;
                }
            uint8_t* out = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
            // Clamped before the cast, as a value outside 0 to 255 would not fit the byte. At a
            // scale of 2, three white samples and a black one average 0.75 and give 191.
            for (float channel : {sum.r, sum.g, sum.b, sum.a})
                *out++ = static_cast<uint8_t>(std::lround(std::clamp(channel * weight, 0.0f, 1.0f) * 255.0f));
        }
    return Engine::WritePng(file, width_, height_, 4, pixels.data(), false, error);
}
} // namespace Breakwall
