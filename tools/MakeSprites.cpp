// make-sprites [--check] [FOLDER [ICON-FOLDER]]: draws the UI sprites of the game as PNG files
// into FOLDER (default assets/UI): a button, a circle, a pointing hand, a tap ring, a progress
// bar frame and fill, and five confetti pieces; and the page's app icons into ICON-FOLDER
// (default engine/backends/web/icons): a wall bursting under a shot, at 192 and 512 pixels and
// as a maskable 512-pixel icon. The files are marked generated (.gitattributes): change the
// drawing here and run it again rather than editing them. With --check it writes nothing and
// fails, naming them, when the stored files differ from what it would write.
//
// Every shape is a signed distance (negative inside, in pixels) painted with 4 × 4 samples a
// pixel, so edges are smooth at any size. White shapes are meant to be tinted by the image
// colour; the hand and the confetti carry their own colours.
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/GeneratedFiles.h"

namespace
{
struct Vec2
{
    float x = 0, y = 0;
};
Vec2 operator-(Vec2 a, Vec2 b)
{
    return {a.x - b.x, a.y - b.y};
}
Vec2 operator+(Vec2 a, Vec2 b)
{
    return {a.x + b.x, a.y + b.y};
}
Vec2 operator*(Vec2 a, float s)
{
    return {a.x * s, a.y * s};
}
float Dot(Vec2 a, Vec2 b)
{
    return a.x * b.x + a.y * b.y;
}
float Length(Vec2 a)
{
    return std::sqrt(Dot(a, a));
}

struct Color
{
    float r = 1, g = 1, b = 1, a = 1;
};

constexpr float Pi = 3.14159265f;

// ---- distances (image space: x right, y down, pixels) -------------------------------------

using Shape = std::function<float(Vec2)>;

Shape Circle(Vec2 centre, float radius)
{
    return [=](Vec2 p) { return Length(p - centre) - radius; };
}

Shape RoundRect(Vec2 centre, Vec2 half, float radius, float degrees = 0)
{
    float c = std::cos(degrees * Pi / 180), s = std::sin(degrees * Pi / 180);
    return [=](Vec2 p)
    {
        Vec2 d = p - centre;
        Vec2 local{c * d.x + s * d.y, -s * d.x + c * d.y};
        Vec2 q{std::abs(local.x) - (half.x - radius), std::abs(local.y) - (half.y - radius)};
        Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

Shape Capsule(Vec2 a, Vec2 b, float radius)
{
    return [=](Vec2 p)
    {
        Vec2 pa = p - a, ba = b - a;
        float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
        return Length(pa - ba * h) - radius;
    };
}

// A convex or star-shaped polygon: distance to its nearest edge, negative inside (even-odd).
Shape Polygon(std::vector<Vec2> points)
{
    return [points](Vec2 p)
    {
        float nearest = 1e9f;
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
        {
            Vec2 a = points[j], b = points[i];
            Vec2 pa = p - a, ba = b - a;
            float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
            nearest = std::min(nearest, Length(pa - ba * h));
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside ? -nearest : nearest;
    };
}

Shape Union(std::vector<Shape> shapes)
{
    return [shapes](Vec2 p)
    {
        float d = 1e9f;
        for (const Shape& shape : shapes)
            d = std::min(d, shape(p));
        return d;
    };
}

// The band of `width` around a shape's edge.
Shape Outline(Shape shape, float width)
{
    return [=](Vec2 p) { return std::abs(shape(p)) - width * 0.5f; };
}

// ---- the picture ----------------------------------------------------------------------------

class Image
{
public:
    // Starts transparent white, so that filtering at the edge of a white shape adds no dark rim.
    Image(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<size_t>(width * height), Color{1, 1, 1, 0})
    {
    }

    // Paints `shape` grown by `grow` pixels over what is there, in `color` (which may vary
    // over the picture).
    void Paint(const Shape& shape, const std::function<Color(Vec2)>& color, float grow = 0)
    {
        constexpr int Samples = 4;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
            {
                int hits = 0;
                for (int sy = 0; sy < Samples; ++sy)
                    for (int sx = 0; sx < Samples; ++sx)
                    {
                        Vec2 p{static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / Samples,
                               static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / Samples};
                        if (shape(p) < grow)
                            ++hits;
                    }
                if (hits == 0)
                    continue;
                Vec2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                Over(pixels_[static_cast<size_t>(y * width_ + x)], color(centre),
                     static_cast<float>(hits) / (Samples * Samples));
            }
    }
    void Paint(const Shape& shape, Color color, float grow = 0)
    {
        Paint(
            shape, [color](Vec2) { return color; }, grow);
    }

    // The image as the bytes of a PNG file.
    std::vector<unsigned char> EncodePng() const
    {
        std::vector<unsigned char> pixels;
        pixels.reserve(pixels_.size() * 4);
        for (const Color& c : pixels_)
            for (float channel : {c.r, c.g, c.b, c.a})
                pixels.push_back(static_cast<unsigned char>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255)));
        std::vector<unsigned char> png;
        auto append = [](void* context, void* data, int size)
        {
            auto* out = static_cast<std::vector<unsigned char>*>(context);
            out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        };
        stbi_write_png_to_func(append, &png, width_, height_, 4, pixels.data(), width_ * 4);
        return png;
    }

private:
    // Straight-alpha "over".
    static void Over(Color& under, Color top, float coverage)
    {
        float a = top.a * coverage;
        float out = a + under.a * (1 - a);
        if (out <= 0)
            return;
        auto mix = [&](float t, float u) { return (t * a + u * under.a * (1 - a)) / out; };
        if (under.a <= 0)
            under = Color{top.r, top.g, top.b, out};
        else
            under = Color{mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), out};
    }

    int width_, height_;
    std::vector<Color> pixels_;
};

constexpr Color White{1, 1, 1, 1};

// ---- the sprites ----------------------------------------------------------------------------

Image Button()
{
    // A rounded button, white at the top shading to light grey: tinted, it reads as raised.
    Image image(384, 128);
    image.Paint(RoundRect({192, 64}, {188, 60}, 48),
                [](Vec2 p)
                {
                    float shade = 1.0f - 0.16f * std::clamp((p.y - 4) / 120, 0.0f, 1.0f);
                    return Color{shade, shade, shade, 1};
                });
    return image;
}

Image Dot()
{
    Image image(128, 128);
    image.Paint(Circle({64, 64}, 62), White);
    return image;
}

Image Hand()
{
    // A hand pointing up with its index finger, white with a dark outline, above a grey cuff.
    Image image(256, 256);
    Shape hand = Union({
        Capsule({112, 40}, {112, 140}, 21),  // index finger
        RoundRect({138, 172}, {60, 46}, 28), // palm
        Capsule({148, 120}, {148, 150}, 19), // folded fingers
        Capsule({176, 126}, {176, 156}, 18), Capsule({200, 138}, {200, 162}, 16),
        Capsule({80, 176}, {58, 138}, 19), // thumb
    });
    Shape cuff = RoundRect({144, 226}, {52, 16}, 6);
    Color ink{0.13f, 0.14f, 0.18f, 1};
    image.Paint(Union({hand, cuff}), ink, 6);
    image.Paint(cuff, Color{0.78f, 0.80f, 0.86f, 1});
    image.Paint(hand, White);
    return image;
}

Image TapRing()
{
    Image image(256, 256);
    image.Paint(Outline(Circle({128, 128}, 100), 22), White);
    return image;
}

Image ProgressFrame()
{
    Image image(512, 64);
    image.Paint(Outline(RoundRect({256, 32}, {252, 28}, 28), 6), White);
    return image;
}

Image ProgressFill()
{
    Image image(512, 64);
    image.Paint(RoundRect({256, 32}, {248, 24}, 24), White);
    return image;
}

Image Confetti(int kind)
{
    const Color colors[] = {{0.93f, 0.26f, 0.30f, 1},
                            {1.00f, 0.80f, 0.20f, 1},
                            {0.25f, 0.55f, 0.95f, 1},
                            {0.30f, 0.80f, 0.45f, 1},
                            {0.65f, 0.40f, 0.90f, 1}};
    Image image(64, 64);
    Shape shape;
    switch (kind)
    {
    case 0: shape = RoundRect({32, 32}, {22, 11}, 3, 20); break;
    case 1: shape = Circle({32, 32}, 20); break;
    case 2: shape = Polygon({{32, 8}, {56, 54}, {8, 54}}); break;
    case 3:
    {
        std::vector<Vec2> star;
        for (int i = 0; i < 10; ++i)
        {
            float angle = -Pi / 2 + static_cast<float>(i) * Pi / 5;
            float radius = i % 2 == 0 ? 29.0f : 12.0f;
            star.push_back(Vec2{32, 34} + Vec2{std::cos(angle), std::sin(angle)} * radius);
        }
        shape = Polygon(star);
        break;
    }
    default:
        // A wavy ribbon.
        shape = [](Vec2 p)
        {
            float wave = std::abs(p.y - 32 - 10 * std::sin((p.x - 6) / 52 * 2 * Pi)) - 6;
            return std::max(wave, std::abs(p.x - 32) - 26);
        };
    }
    image.Paint(shape, colors[kind]);
    return image;
}

// ---- the app icons ----------------------------------------------------------------------------

// The page's app icon, `size` pixels square: on the loading page's dark blue, a wall of orange
// bricks whose top course bursts away under a white shot from the left. A maskable icon fills
// the whole square (the launcher cuts its own shape) and keeps the drawing inside the middle 80
// %, the part every launcher's shape shows; the plain icon is a rounded square of its own.
Image AppIcon(int size, bool maskable)
{
    // Drawn in a 512-unit square; `At` turns a design point into the icon's pixels.
    const float scale = static_cast<float>(size) / 512.0f;
    const float content = maskable ? 0.78f : 1.0f;
    auto at = [&](Vec2 p) { return (Vec2{256, 256} + (p - Vec2{256, 256}) * content) * scale; };
    auto length = [&](float units) { return units * content * scale; };
    auto brick = [&](Vec2 centre, float degrees) {
        return RoundRect(at(centre), Vec2{length(44), length(24)}, length(7), degrees);
    };

    Image image(size, size);
    const Color night{0.106f, 0.137f, 0.188f, 1}; // #1b2330, the loading page
    Shape back = maskable ? Shape([](Vec2) { return -1.0f; })
                          : RoundRect({256 * scale, 256 * scale}, {252 * scale, 252 * scale}, 112 * scale);
    image.Paint(back,
                [&](Vec2 p)
                {
                    float light = 0.05f * (1.0f - p.y / static_cast<float>(size));
                    return Color{night.r + light, night.g + light, night.b + light * 1.4f, 1};
                });

    // The wall: four courses of bricks, each course half a brick along from the one below; the
    // top course's last two bricks are the ones that burst.
    std::vector<Shape> wall, burst;
    for (int course = 0; course < 4; ++course)
    {
        const float y = 380 - static_cast<float>(course) * 56;
        const float shift = course % 2 == 0 ? 0.0f : 48.0f;
        for (int i = 0; i < 4 - (course % 2); ++i)
        {
            const float x = 112 + shift + static_cast<float>(i) * 96;
            if (course == 3 && i >= 1)
                continue;
            wall.push_back(brick({x, y}, 0));
        }
    }
    burst.push_back(brick({292, 168}, 24));
    burst.push_back(brick({392, 200}, -32));
    burst.push_back(RoundRect(at({372, 112}), Vec2{length(22), length(14)}, length(5), 50));
    burst.push_back(RoundRect(at({270, 92}), Vec2{length(14), length(10)}, length(4), -20));
    const Color brickLight{0.949f, 0.694f, 0.204f, 1}; // #f2b134, the loading bar
    auto shaded = [&](Vec2 p)
    {
        float shade = 1.0f - 0.18f * std::clamp((p.y / scale - 150) / 280, 0.0f, 1.0f);
        return Color{brickLight.r * shade, brickLight.g * shade, brickLight.b * shade, 1};
    };
    image.Paint(Union(wall), shaded);
    image.Paint(Union(burst), shaded);

    // The shot: a white streak with a fading trail, and a flash where it meets the wall.
    image.Paint(Capsule(at({40, 160}), at({140, 160}), length(7)), Color{1, 1, 1, 0.35f});
    image.Paint(Capsule(at({110, 160}), at({190, 160}), length(10)), White);
    std::vector<Vec2> flash;
    for (int i = 0; i < 16; ++i)
    {
        const float angle = static_cast<float>(i) * Pi / 8;
        const float radius = i % 2 == 0 ? 40.0f : 18.0f;
        flash.push_back(at(Vec2{226, 168} + Vec2{std::cos(angle), std::sin(angle)} * radius));
    }
    image.Paint(Polygon(flash), Color{1, 0.93f, 0.62f, 1});
    image.Paint(Circle(at({226, 168}), length(13)), White);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    Tools::GeneratorArguments arguments;
    if (!Tools::ReadGeneratorArguments(argc, argv, 2, "make-sprites [--check] [FOLDER [ICON-FOLDER]]", arguments))
        return 2;
    std::string folder = arguments.paths.empty() ? "assets/UI" : arguments.paths[0];
    std::string icons = arguments.paths.size() < 2 ? "engine/backends/web/icons" : arguments.paths[1];
    struct Output
    {
        std::string file;
        Image image;
    };
    const Output outputs[] = {
        {icons + "/Icon-192.png", AppIcon(192, false)},
        {icons + "/Icon-512.png", AppIcon(512, false)},
        {icons + "/Icon-Maskable-512.png", AppIcon(512, true)},
        {folder + "/Button.png", Button()},
        {folder + "/Circle.png", Dot()},
        {folder + "/Hand.png", Hand()},
        {folder + "/TapRing.png", TapRing()},
        {folder + "/ProgressFrame.png", ProgressFrame()},
        {folder + "/ProgressFill.png", ProgressFill()},
        {folder + "/ConfettiRect.png", Confetti(0)},
        {folder + "/ConfettiCircle.png", Confetti(1)},
        {folder + "/ConfettiTriangle.png", Confetti(2)},
        {folder + "/ConfettiStar.png", Confetti(3)},
        {folder + "/ConfettiRibbon.png", Confetti(4)},
    };
    int differing = 0;
    for (const Output& output : outputs)
    {
        Tools::Kept kept = Tools::KeepGenerated("make-sprites", arguments.check, output.file, output.image.EncodePng(),
                                                "make-sprites draws");
        if (kept == Tools::Kept::Failed)
            return 1;
        differing += kept == Tools::Kept::Differs;
    }
    return differing == 0 ? 0 : 1;
}
