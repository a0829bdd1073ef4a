#include "engine/ui/FontAtlasBuilder.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Engine
{
namespace
{
// The UI's glyphs: ImGui's default ranges, Basic Latin and the Latin-1 Supplement.
constexpr ImWchar FirstCodepoint = 0x0020;
constexpr ImWchar LastCodepoint = 0x00FF;
// Glyphs drawn a step: an 80-pixel glyph takes some tenths of a millisecond on a phone.
constexpr size_t GlyphsPerStep = 8;

// The texture width ImGui's build picks for glyphs of `surface` texels in all.
int TextureWidthFor(int surface)
{
    const int side = static_cast<int>(std::sqrt(static_cast<float>(surface))) + 1;
    return side >= 4096 * 0.7f ? 4096 : side >= 2048 * 0.7f ? 2048 : side >= 1024 * 0.7f ? 1024 : 512;
}
} // namespace

struct FontAtlasBuilder::Impl
{
    // A font whose glyphs this builder draws.
    struct Font
    {
        stbtt_fontinfo info{};
        float scale = 1;
        int oversampleH = 1;
        float top = 0; // the baseline's depth below the line's top, as ImGui rounds it
        ImFont* font = nullptr;
    };
    // One of those glyphs, with its place in the atlas (a custom rectangle of ImGui's): its box
    // in the font's pixels (wider by the oversampling) and its size in the atlas's texels.
    struct Glyph
    {
        size_t font;
        ImWchar codepoint;
        int index; // in the font file
        int x0, y0;
        int width, height;
        int rect = -1;
    };

    explicit Impl(ImFontAtlas& atlas) : atlas(atlas), previous(atlas.FontBuilderIO)
    {
        hook.FontBuilder_Build = &Impl::BuildHook;
        atlas.FontBuilderIO = &hook;
        current = this;
    }
    ~Impl()
    {
        atlas.FontBuilderIO = previous;
        if (current == this)
            current = nullptr;
    }

    ImFontAtlas& atlas;
    ImFontBuilderIO hook{};
    const ImFontBuilderIO* previous;
    // The glyph ranges handed to ImGui, which reads them when it builds.
    std::vector<std::unique_ptr<std::vector<ImWchar>>> ranges;
    std::vector<Font> fonts;
    std::vector<Glyph> glyphs;
    size_t drawn = 0;
    int surface = 0; // every glyph's texels, padded, as ImGui's build counts them
    bool built = false;
    bool failed = false; // ImGui's build failed: there is nothing to draw into
    bool stepping = false;

    static inline Impl* current = nullptr;

    // ImGui's build of the atlas, then the glyphs' measures set as ImGui's own build sets them;
    // the glyphs are drawn too unless the build is a step.
    static bool BuildHook(ImFontAtlas* atlas);
    bool Build();
    void Measure();
    void Draw(size_t count);
};

bool FontAtlasBuilder::Impl::BuildHook(ImFontAtlas* atlas)
{
    const ImFontBuilderIO* own = ImFontAtlasGetBuilderForStbTruetype();
    if (!current || &current->atlas != atlas)
        return own->FontBuilder_Build(atlas);
    return current->Build();
}

bool FontAtlasBuilder::Impl::Build()
{
    // The glyphs of custom rectangles do not count in ImGui's choice of width: the texture
    // gets the width ImGui would give all the glyphs.
    const int desired = atlas.TexDesiredWidth;
    if (desired <= 0)
        atlas.TexDesiredWidth = TextureWidthFor(surface);
    const bool ok = ImFontAtlasGetBuilderForStbTruetype()->FontBuilder_Build(&atlas);
    atlas.TexDesiredWidth = desired;
    failed = !ok;
    if (!ok)
        return false;
    built = true;
    drawn = 0;
    Measure();
    if (!stepping)
        Draw(glyphs.size());
    return true;
}

void FontAtlasBuilder::Impl::Measure()
{
    // A rectangle holds the glyph after a padding row and column, as ImGui lays its own glyphs
    // out; the glyph's quad and texture coordinates cover the glyph alone. An oversampled
    // glyph's quad is its texels narrowed by the oversampling and shifted back by half the
    // width of the filter that drew it, as stb's packer places it.
    const float padding = static_cast<float>(atlas.TexGlyphPadding);
    for (const Glyph& glyph : glyphs)
    {
        const ImFontAtlasCustomRect* rect = atlas.GetCustomRectByIndex(glyph.rect);
        auto* made = const_cast<ImFontGlyph*>(fonts[glyph.font].font->FindGlyphNoFallback(glyph.codepoint));
        if (!made || !rect->IsPacked())
            continue;
        const Font& font = fonts[glyph.font];
        const float oversample = static_cast<float>(font.oversampleH);
        const float shift = -(oversample - 1.0f) / (2.0f * oversample);
        made->X0 = static_cast<float>(glyph.x0) / oversample + shift;
        made->X1 = static_cast<float>(glyph.x0 + glyph.width) / oversample + shift;
        made->Y0 = static_cast<float>(glyph.y0) + font.top;
        made->Y1 = made->Y0 + static_cast<float>(glyph.height);
        made->U0 = (rect->X + padding) * atlas.TexUvScale.x;
        made->V0 = (rect->Y + padding) * atlas.TexUvScale.y;
        made->U1 = (rect->X + padding + static_cast<float>(glyph.width)) * atlas.TexUvScale.x;
        made->V1 = (rect->Y + padding + static_cast<float>(glyph.height)) * atlas.TexUvScale.y;
    }
}

void FontAtlasBuilder::Impl::Draw(size_t count)
{
    const int padding = atlas.TexGlyphPadding;
    for (; drawn < glyphs.size() && count > 0; ++drawn, --count)
    {
        const Glyph& glyph = glyphs[drawn];
        const ImFontAtlasCustomRect* rect = atlas.GetCustomRectByIndex(glyph.rect);
        if (!rect->IsPacked() || !atlas.TexPixelsAlpha8)
            continue;
        const Font& font = fonts[glyph.font];
        unsigned char* pixels =
            atlas.TexPixelsAlpha8 + (rect->X + padding) + static_cast<size_t>(rect->Y + padding) * atlas.TexWidth;
        float shiftX = 0, shiftY = 0;
        stbtt_MakeGlyphBitmapSubpixelPrefilter(&font.info, pixels, glyph.width, glyph.height, atlas.TexWidth,
                                               font.scale * static_cast<float>(font.oversampleH), font.scale, 0, 0,
                                               font.oversampleH, 1, &shiftX, &shiftY, glyph.index);
    }
}

FontAtlasBuilder::FontAtlasBuilder(ImFontAtlas& atlas) : impl_(std::make_unique<Impl>(atlas)) {}

FontAtlasBuilder::~FontAtlasBuilder() = default;

ImFont* FontAtlasBuilder::AddFont(void* data, int size, bool owned, float pixels, int oversampleH, const char* name)
{
    Impl& impl = *impl_;
    auto* bytes = static_cast<unsigned char*>(data);
    Impl::Font font;
    const int start = stbtt_GetFontOffsetForIndex(bytes, 0);
    if (start < 0 || !stbtt_InitFont(&font.info, bytes, start))
        return nullptr;
    font.scale = stbtt_ScaleForPixelHeight(&font.info, pixels);
    oversampleH = std::max(1, oversampleH);

    // What ImGui draws itself, the empty glyphs (the space), as ranges of one code point each,
    // and what is left to this builder, with each glyph's box and texels as ImGui's build
    // measures them (the oversampling widens a glyph by all but one of its samples).
    const int padding = impl.atlas.TexGlyphPadding;
    auto own = std::make_unique<std::vector<ImWchar>>();
    std::vector<Impl::Glyph> drawnHere;
    for (int codepoint = FirstCodepoint; codepoint <= LastCodepoint; ++codepoint)
    {
        const int index = stbtt_FindGlyphIndex(&font.info, codepoint);
        if (index == 0)
            continue;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&font.info, index, font.scale * static_cast<float>(oversampleH), font.scale, 0,
                                        0, &x0, &y0, &x1, &y1);
        impl.surface += (x1 - x0 + padding + oversampleH - 1) * (y1 - y0 + padding);
        if (x1 <= x0 || y1 <= y0)
            own->insert(own->end(), {static_cast<ImWchar>(codepoint), static_cast<ImWchar>(codepoint)});
        else
            drawnHere.push_back({impl.fonts.size(), static_cast<ImWchar>(codepoint), index, x0, y0,
                                 x1 - x0 + oversampleH - 1, y1 - y0});
    }
    if (own->empty() && !drawnHere.empty())
    {
        // ImGui sets a font up only when it draws one of its glyphs.
        own->insert(own->end(), {drawnHere.front().codepoint, drawnHere.front().codepoint});
        drawnHere.erase(drawnHere.begin());
    }
    own->push_back(0);

    ImFontConfig config;
    config.FontDataOwnedByAtlas = owned;
    config.OversampleH = oversampleH;
    config.OversampleV = 1;
    std::snprintf(config.Name, sizeof config.Name, "%s", name);
    font.font = impl.atlas.AddFontFromMemoryTTF(data, size, pixels, &config, own->data());
    impl.ranges.push_back(std::move(own));
    if (!font.font)
        return nullptr;
    font.oversampleH = oversampleH;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
    font.top = IM_ROUND(ImFloor(static_cast<float>(ascent) * font.scale + (ascent > 0 ? 1.0f : -1.0f)));

    // Each glyph's place in the atlas, and how far it advances; where its quad goes is set once
    // the atlas is laid out (Measure).
    for (Impl::Glyph& glyph : drawnHere)
    {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&font.info, glyph.index, &advance, &bearing);
        glyph.rect =
            impl.atlas.AddCustomRectFontGlyph(font.font, glyph.codepoint, glyph.width + padding, glyph.height + padding,
                                              font.scale * static_cast<float>(advance));
        impl.glyphs.push_back(glyph);
    }
    impl.fonts.push_back(font);
    impl.built = impl.failed = false;
    return font.font;
}

bool FontAtlasBuilder::Step()
{
    Impl& impl = *impl_;
    if (!impl.built && !impl.failed)
    {
        impl.stepping = true;
        impl.atlas.Build();
        impl.stepping = false;
        return Done();
    }
    impl.Draw(GlyphsPerStep);
    return Done();
}

bool FontAtlasBuilder::Done() const
{
    return impl_->failed || (impl_->built && impl_->drawn >= impl_->glyphs.size());
}
} // namespace Engine
