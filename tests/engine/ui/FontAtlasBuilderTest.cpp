// The font atlas built in steps against ImGui's own build of the same fonts: every glyph with
// the same measures and the same pixels.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/FontAtlasBuilder.h"
#include "engine/ui/SystemFonts.h"

using namespace Engine;

namespace
{
struct Size
{
    float pixels;
    int oversampleH;
};
// The UI's sizes: the small one oversampled (ImGui draws it), the others drawn by the builder.
const Size Sizes[] = {{20, 2}, {40, 1}, {80, 1}};

// The texels of `glyph` in `atlas`, row by row.
std::vector<unsigned char> Texels(const ImFontAtlas& atlas, const ImFontGlyph& glyph)
{
    const int x = static_cast<int>(std::lround(glyph.U0 * atlas.TexWidth));
    const int y = static_cast<int>(std::lround(glyph.V0 * atlas.TexHeight));
    const int width = static_cast<int>(std::lround((glyph.U1 - glyph.U0) * atlas.TexWidth));
    const int height = static_cast<int>(std::lround((glyph.V1 - glyph.V0) * atlas.TexHeight));
    std::vector<unsigned char> texels;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            texels.push_back(atlas.TexPixelsAlpha8[(y + row) * atlas.TexWidth + x + column]);
    return texels;
}
} // namespace

TEST(FontAtlasBuilder, StepsMakeTheGlyphsOfImGuisOwnBuild)
{
    const std::string file = FindSystemFontFile("DejaVuSans-Bold.ttf");
    if (file.empty())
        GTEST_SKIP() << "DejaVu Sans Bold is not installed";
    std::vector<char> bytes = ReadTrueTypeFile(file);
    ASSERT_FALSE(bytes.empty());
    const int size = static_cast<int>(bytes.size());

    ImFontAtlas stepped, whole;
    std::vector<ImFont*> steppedFonts, wholeFonts;
    int steps = 0;
    {
        FontAtlasBuilder builder(stepped);
        for (const Size& font : Sizes)
            steppedFonts.push_back(builder.AddFont(bytes.data(), size, false, font.pixels, font.oversampleH, "font"));
        while (!builder.Step())
            ASSERT_LT(++steps, 1000);
        EXPECT_TRUE(builder.Done());
    }
    for (const Size& font : Sizes)
    {
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;
        config.OversampleH = font.oversampleH;
        config.OversampleV = 1;
        wholeFonts.push_back(whole.AddFontFromMemoryTTF(bytes.data(), size, font.pixels, &config));
    }
    ASSERT_TRUE(whole.Build());
    EXPECT_GT(steps, 10); // the large glyphs took steps of their own
    EXPECT_EQ(stepped.TexWidth, whole.TexWidth);

    for (size_t i = 0; i < std::size(Sizes); ++i)
    {
        SCOPED_TRACE(Sizes[i].pixels);
        const ImFont& mine = *steppedFonts[i];
        const ImFont& theirs = *wholeFonts[i];
        EXPECT_EQ(theirs.FontSize, mine.FontSize);
        EXPECT_EQ(theirs.Ascent, mine.Ascent);
        EXPECT_EQ(theirs.Descent, mine.Descent);
        EXPECT_EQ(theirs.FallbackAdvanceX, mine.FallbackAdvanceX);
        EXPECT_EQ(theirs.Glyphs.Size, mine.Glyphs.Size);
        for (ImWchar codepoint = 0x20; codepoint <= 0xFF; ++codepoint)
        {
            const ImFontGlyph* expected = theirs.FindGlyphNoFallback(codepoint);
            const ImFontGlyph* glyph = mine.FindGlyphNoFallback(codepoint);
            ASSERT_EQ(expected == nullptr, glyph == nullptr) << codepoint;
            if (!expected)
                continue;
            EXPECT_EQ(expected->Visible, glyph->Visible) << codepoint;
            EXPECT_EQ(expected->AdvanceX, glyph->AdvanceX) << codepoint;
            EXPECT_EQ((std::vector<float>{expected->X0, expected->Y0, expected->X1, expected->Y1}),
                      (std::vector<float>{glyph->X0, glyph->Y0, glyph->X1, glyph->Y1}))
                << codepoint;
            EXPECT_EQ(Texels(whole, *expected), Texels(stepped, *glyph)) << codepoint;
        }
    }
}

TEST(FontAtlasBuilder, ImGuisBuildAloneCompletesTheAtlas)
{
    const std::string file = FindSystemFontFile("DejaVuSans.ttf");
    if (file.empty())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    std::vector<char> bytes = ReadTrueTypeFile(file);
    ImFontAtlas atlas;
    FontAtlasBuilder builder(atlas);
    ImFont* font = builder.AddFont(bytes.data(), static_cast<int>(bytes.size()), false, 80, 1, "font");
    ASSERT_NE(nullptr, font);
    ASSERT_TRUE(atlas.Build()); // as GetTexData does when nobody stepped
    const ImFontGlyph* glyph = font->FindGlyphNoFallback('W');
    ASSERT_NE(nullptr, glyph);
    std::vector<unsigned char> texels = Texels(atlas, *glyph);
    EXPECT_NE(texels.end(),
              std::find_if(texels.begin(), texels.end(), [](unsigned char texel) { return texel > 200; }));

    std::vector<char> garbage(64, 'x');
    EXPECT_EQ(nullptr, builder.AddFont(garbage.data(), static_cast<int>(garbage.size()), false, 40, 1, "garbage"));
}
