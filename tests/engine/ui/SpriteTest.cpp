// Sprites decoded from PNG, loaded by content path, and named by UI templates.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/scene/World.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIRegistration.h"
#include "engine/ui/UIText.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace
{
// A 3 × 2 picture whose pixels all differ, as PNG bytes.
std::vector<uint8_t> SmallPng(std::vector<uint8_t>& pixels)
{
    pixels.clear();
    for (int i = 0; i < 6; ++i)
        pixels.insert(pixels.end(), {static_cast<uint8_t>(40 * i), static_cast<uint8_t>(255 - 40 * i), 7,
                                     static_cast<uint8_t>(100 + i)});
    std::vector<uint8_t> bytes;
    auto append = [](void* context, void* data, int size)
    {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    stbi_write_png_to_func(append, &bytes, 3, 2, 4, pixels.data(), 3 * 4);
    return bytes;
}

TEST(SpriteTest, DecodesPngIntoSizeAndPixels)
{
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> png = SmallPng(pixels);
    std::shared_ptr<Sprite> sprite = Sprite::Decode(png.data(), png.size(), "Small.png");
    EXPECT_EQ(sprite->Width(), 3);
    EXPECT_EQ(sprite->Height(), 2);
    EXPECT_EQ(sprite->Pixels(), pixels);
}

TEST(SpriteTest, BytesThatAreNoImageNameTheSource)
{
    const uint8_t broken[] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4};
    for (size_t size : {sizeof broken, size_t{0}})
    {
        try
        {
            Sprite::Decode(broken, size, "UI/Broken.png");
            ADD_FAILURE() << "no error for " << size << " bytes";
        }
        catch (const ContentError& error)
        {
            EXPECT_EQ(error.File(), "UI/Broken.png");
            EXPECT_NE(std::string(error.what()).find("not a readable PNG image"), std::string::npos) << error.what();
        }
    }
}

class SpriteContentTest : public ::testing::Test
{
protected:
    fs::path root = fs::temp_directory_path() / ("breakwall-ui-test-" + std::to_string(::getpid()));

    void SetUp() override
    {
        RegisterUITypes();
        RegisterUILoaders();
        fs::create_directories(root / "UI");
        Resources::SetRoot(root.string());
    }
    void TearDown() override
    {
        Resources::Clear();
        Resources::SetRoot("assets");
        fs::remove_all(root);
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream(root / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }
};

TEST_F(SpriteContentTest, TemplateNamesSpriteByPath)
{
    std::vector<uint8_t> pixels;
    Write("UI/Dot.png", SmallPng(pixels));
    Write("UI/Piece.json", R"({
      "type": "Template",
      "root": {
        "name": "Piece",
        "components": [
          { "type": "UIRect", "fields": { "anchorMin": [0, 1], "anchorMax": [0, 1], "sizeDelta": [80, 40] } },
          { "type": "UIImage", "fields": { "sprite": "UI/Dot", "color": [1, 0.5, 0, 1], "fillAmount": 0.25 } },
          { "type": "UIText", "fields": { "text": "7", "alignment": "BottomRight", "bold": true } }
        ]
      }
    })");

    std::shared_ptr<Sprite> dot = Resources::Load<Sprite>("UI/Dot");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->Width(), 3);
    EXPECT_EQ(dot->AssetPath(), "UI/Dot");

    const SceneObject* piece = Resources::LoadTemplate("UI/Piece");
    ASSERT_TRUE(piece);
    const UIImage* image = piece->GetComponent<UIImage>();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetSprite(), dot); // one sprite, shared by every user
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.25f);
    EXPECT_EQ(piece->GetComponent<UIText>()->Alignment(), TextAlignment::BottomRight);
    EXPECT_EQ(piece->GetComponent<UIRect>()->SizeDelta(), Vector2(80, 40));
}

TEST_F(SpriteContentTest, BrokenPngNamesTheFile)
{
    Write("UI/Bad.png", std::string("not a picture"));
    try
    {
        Resources::Load<Sprite>("UI/Bad");
        ADD_FAILURE() << "no error";
    }
    catch (const ContentError& error)
    {
        EXPECT_NE(std::string(error.what()).find("Bad.png"), std::string::npos) << error.what();
    }
}
} // namespace
