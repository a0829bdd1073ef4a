// The report's software pictures: shapes land on the pixels they cover, edges are smoothed, and
// the file is a PNG of the asked size.
#include <gtest/gtest.h>

#include <filesystem>

// The decoder, private to this test.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "app/report/Picture.h"

using namespace Breakwall;

TEST(Picture, ShapesCoverTheirPixelsWithSmoothEdgesAndAreSavedAsPng)
{
    Picture picture(40, 30, {1, 1, 1, 1});
    picture.FillRect(10, 10, 20.5f, 20, {0, 0, 0, 1}); // a half-covered column at x 20
    picture.FillCircle({30, 10}, 4, {1, 0, 0, 1});
    picture.Clip(0, 25, 40, 30);
    picture.FillRect(0, 0, 40, 30, {0, 0, 1, 1}); // only the clipped band
    std::string file = (std::filesystem::temp_directory_path() / "breakwall-picture-test.png").string();
    std::string error;
    ASSERT_TRUE(picture.Save(file, error)) << error;

    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    auto at = [&](int x, int y) { return pixels + (y * width + x) * 4; };
    EXPECT_EQ(at(15, 15)[0], 0);        // inside the rectangle
    EXPECT_EQ(at(5, 15)[0], 255);       // outside it
    EXPECT_NEAR(at(20, 15)[0], 128, 1); // half covered: half way
    EXPECT_EQ(at(30, 10)[0], 255);      // the circle's middle is red
    EXPECT_EQ(at(30, 10)[1], 0);
    EXPECT_EQ(at(5, 27)[2], 255); // the clipped band is blue
    EXPECT_EQ(at(5, 27)[0], 0);
    EXPECT_EQ(at(5, 22)[2], 255); // above it stays white
    EXPECT_EQ(at(5, 22)[0], 255);
    stbi_image_free(pixels);
    std::filesystem::remove(file);
}
