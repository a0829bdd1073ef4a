// The safe area setting: reading "x,y,width,height" and what Screen::SafeArea reports.
#include <gtest/gtest.h>

#include "engine/platform/PlatformState.h"
#include "engine/platform/Screen.h"

namespace
{
// The numbers are compared exactly, which works because each value here, 34.5 included, has an
// exact float form. The second row shows that blanks around a number are accepted.
TEST(SafeAreaSetting, ReadsFourNumbers)
{
    const struct
    {
        const char* text;
        Engine::ScreenRect area;
    } good[] = {
        {"0,0,1080,1820", {0, 0, 1080, 1820}},
        {" 12 , 34.5 ,100, 200 ", {12, 34.5f, 100, 200}},
        {"0,100,540,760", {0, 100, 540, 760}},
    };
    for (const auto& test : good)
    {
        SCOPED_TRACE(test.text);
        Engine::ScreenRect area;
        std::string error;
        ASSERT_TRUE(Engine::Screen::ParseSafeArea(test.text, area, error)) << error;
        EXPECT_EQ(area.x, test.area.x);
        EXPECT_EQ(area.y, test.area.y);
        EXPECT_EQ(area.width, test.area.width);
        EXPECT_EQ(area.height, test.area.height);
    }
}

// The rows go from a wrong count of fields, through fields that are not finite numbers, to numbers
// out of range: x may be 0 but not -1, while a width of 0 is refused.
TEST(SafeAreaSetting, RefusesBadTextSayingWhy)
{
    const struct
    {
        const char* text;
        const char* says;
    } bad[] = {
        {"", "four numbers"},
        {"0,0,540", "four numbers"},
        {"0,0,540,900,1", "four numbers"},
        {"0;0;540;900", "four numbers"},
        {"0,0,,900", "no number for width"},
        {"a,0,540,900", "no number for x"},
        {"0,0,540,9OO", "no number for height"},
        {"0,0,540,nan", "no number for height"},
        {"0,0,inf,900", "no number for width"},
        {"-1,0,540,900", "at least 0"},
        {"0,0,0,900", "above 0"},
        {"0,0,540,-5", "above 0"},
    };
    for (const auto& test : bad)
    {
        SCOPED_TRACE(test.text);
        // No row has 1 as its first number, so a parser that stored x before failing on a later
        // field would be caught below.
        Engine::ScreenRect area{1, 2, 3, 4};
        std::string error;
        EXPECT_FALSE(Engine::Screen::ParseSafeArea(test.text, area, error));
        EXPECT_NE(error.find(test.says), std::string::npos) << error;
        // The message has to quote the whole text; for the empty row that means two quotation
        // marks side by side.
        EXPECT_NE(error.find(std::string("\"") + test.text + "\""), std::string::npos) << error;
        EXPECT_EQ(area.x, 1); // untouched
    }
}

TEST(SafeAreaSetting, ScreenReportsTheFullScreenUnlessANotchIsSet)
{
    Engine::PlatformState::SetScreenSize(1080, 2000);
    // The screen state is shared by the whole program, so the test sets both size and area itself.
    // A default rectangle stands for no notch.
    Engine::PlatformState::SetSafeArea(Engine::ScreenRect{});
    Engine::ScreenRect full = Engine::Screen::SafeArea();
    EXPECT_EQ(full.x, 0);
    EXPECT_EQ(full.y, 0);
    EXPECT_EQ(full.width, 1080);
    EXPECT_EQ(full.height, 2000);

    Engine::PlatformState::SetSafeArea(Engine::ScreenRect{0, 0, 1080, 1900});
    EXPECT_EQ(Engine::Screen::SafeArea().height, 1900);
    Engine::PlatformState::SetSafeArea(Engine::ScreenRect{});
    EXPECT_EQ(Engine::Screen::SafeArea().height, 2000);
}
} // namespace
