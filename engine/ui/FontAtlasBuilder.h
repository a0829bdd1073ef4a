// The UI's font atlas (Dear ImGui's), built so that its slow part, drawing the large glyphs,
// can be spread over steps: the page gives the browser a turn between them instead of stalling
// while a few hundred glyphs are drawn.
//
// Each font gives ImGui only its empty glyphs (the space), which set up its metrics, and each of
// its other glyphs a place of its own in the atlas (a custom rectangle of ImGui's); ImGui's build
// only lays them out, and the glyphs are then drawn into their places a few at a time, and given
// the measures ImGui's own build gives them. The atlas comes out as ImGui's own build makes it,
// only laid out differently: the same glyphs, measures and pixels.
//
//     FontAtlasBuilder builder(*ImGui::GetIO().Fonts);
//     ImFont* font = builder.AddFont(data, size, 80.0f, 1, "DejaVuSans.ttf 80");
//     while (!builder.Step()) { ... }              // or atlas->Build(), which does it all
#pragma once

#include <memory>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace Engine
{
class FontAtlasBuilder
{
public:
    // Builds into `atlas`, which must outlive it; one builder an atlas at a time.
    explicit FontAtlasBuilder(ImFontAtlas& atlas);
    ~FontAtlasBuilder();
    FontAtlasBuilder(const FontAtlasBuilder&) = delete;
    FontAtlasBuilder& operator=(const FontAtlasBuilder&) = delete;

    // Adds the TrueType font in `data` (`size` bytes, which the atlas frees when `owned`) at
    // `pixels` high with the glyphs U+0020 to U+00FF, `oversampleH` times wider while drawn;
    // the font, or nullptr when the data is not a font.
    ImFont* AddFont(void* data, int size, bool owned, float pixels, int oversampleH, const char* name);

    // Does the next part of the build: first ImGui's build, then some glyphs drawn. True once
    // the atlas is complete (then at once).
    bool Step();
    bool Done() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
} // namespace Engine
