// Image fill, and the pointer on buttons, toggles and dropdowns (headless, through Engine::Input).
#include <cmath>
#include <limits>
#include <vector>

#include "engine/ui/UIButton.h"
#include "engine/ui/UIDropdown.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIToggle.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace Engine;
using UITest::Placement;

namespace
{
// On the 1080 × 1920 reference screen: the middle, and a point far from it.
const Vector2 Middle{540, 960};
const Vector2 Elsewhere{100, 100};

class WidgetTest : public UITest::UIFixture
{
protected:
    template <class T> T* AddWidget(SceneObject* parent, const std::string& name, const Placement& placement)
    {
        return AddRect(parent, name, placement)->Owner().template AddComponent<T>();
    }

    // Counts the clicks of `button` into `count`, for as long as the test runs.
    void CountClicks(UIButton* button, int& count)
    {
        subscriptions += button->ClickedCallback().Subscribe([&count] { ++count; });
    }

    Subscriptions subscriptions;
};

TEST(UIImageTest, FillAmountIsClampedToZeroToOne)
{
    struct Case
    {
        float set, expected;
    };
    const Case cases[] = {{-1, 0}, {0.5f, 0.5f}, {2, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    UIImage image;
    for (const Case& c : cases)
    {
        image.SetFillAmount(c.set);
        EXPECT_EQ(image.FillAmount(), c.expected) << "set " << c.set;
    }
}

TEST_F(WidgetTest, ButtonClicksOnPressAndReleaseInsideOnly)
{
    auto* button = AddWidget<UIButton>(canvasObject, "Button", {.size = {200, 100}});
    struct Case
    {
        Vector2 down, up;
        int clicks;
    };
    const Case cases[] = {
        {Middle, Middle, 1},
        {Middle, Middle + Vector2(90, 40), 1}, // moved, still inside
        {Middle, Elsewhere, 0},                // released outside
        {Elsewhere, Middle, 0},                // pressed outside
    };
    for (const Case& c : cases)
    {
        int clicks = 0;
        CountClicks(button, clicks);
        Click(c.down, c.up);
        EXPECT_EQ(clicks, c.clicks) << "down (" << c.down.x << ", " << c.down.y << ") up (" << c.up.x << ", " << c.up.y
                                    << ")";
        subscriptions.EndAll();
    }

    // Every click raises again; the press shows while the pointer is over the button.
    int clicks = 0;
    CountClicks(button, clicks);
    Frame(true, Middle);
    EXPECT_TRUE(button->IsPressed());
    Frame(true, Elsewhere);
    EXPECT_FALSE(button->IsPressed());
    Frame(true, Middle);
    Frame(false, Middle);
    Click(Middle);
    EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetTest, TopMostWidgetTakesThePress)
{
    auto* below = AddWidget<UIButton>(canvasObject, "Below", {.size = {300, 300}});
    auto* above = AddWidget<UIButton>(canvasObject, "Above", {.size = {300, 300}});
    int belowClicks = 0, aboveClicks = 0;
    CountClicks(below, belowClicks);
    CountClicks(above, aboveClicks);

    Click(Middle); // the later sibling lies on top
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(belowClicks, 0);

    above->SetInteractable(false); // a widget that takes no pointer lets it through
    Click(Middle);
    EXPECT_EQ(belowClicks, 1);

    // A canvas of a higher sort order lies above the whole first canvas.
    SceneObject* overlayObject = world.CreateObject("Overlay");
    overlayObject->AddComponent<Canvas>()->SetSortOrder(5);
    auto* overlay = AddWidget<UIButton>(overlayObject, "OverlayButton", {.size = {100, 100}});
    int overlayClicks = 0;
    CountClicks(overlay, overlayClicks);
    Click(Middle);
    EXPECT_EQ(overlayClicks, 1);
    EXPECT_EQ(belowClicks, 1);
}

TEST_F(WidgetTest, ToggleFlipsOnEveryClickAndReportsChanges)
{
    auto* toggle = AddWidget<UIToggle>(canvasObject, "Toggle", {.size = {300, 80}});
    std::vector<bool> changes;
    subscriptions += toggle->ValueChangedCallback().Subscribe([&changes](bool on) { changes.push_back(on); });
    Click(Middle);
    Click(Middle);
    toggle->SetIsOn(false); // unchanged: nothing raised
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(toggle->IsOn());
}

// A lifted finger has no place: the frame of its release reads the mouse's, which may be
// anywhere. Every widget counts the release where the finger was last.
TEST_F(WidgetTest, AFingerClicksWhereItWasLiftedWhereverTheMouseIs)
{
    auto* button = AddWidget<UIButton>(canvasObject, "Button", {.position = {0, 300}, .size = {300, 100}});
    auto* toggle = AddWidget<UIToggle>(canvasObject, "Toggle", {.position = {0, -300}, .size = {300, 80}});
    auto* dropdown = AddWidget<UIDropdown>(canvasObject, "Levels", {.size = {400, 80}});
    dropdown->AddOptions({"a", "b"});
    int clicks = 0;
    CountClicks(button, clicks);

    FingerTap({540, 1260}, Elsewhere);
    EXPECT_EQ(clicks, 1);
    FingerTap({540, 660}, Elsewhere);
    EXPECT_TRUE(toggle->IsOn());
    FingerTap(Middle, Elsewhere);
    ASSERT_TRUE(dropdown->IsOpen());
    FingerTap({540, 800}, Elsewhere); // the second entry of the list below it
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(dropdown->Value(), 1);

    // Where the finger was last decides: dragged off the button, it cancels even when the
    // mouse stands on the button.
    Frame(true, {540, 1260});
    Frame(true, Elsewhere);
    Frame(false, {540, 1260});
    EXPECT_EQ(clicks, 1);
}

// A second finger presses a widget while the first one holds elsewhere (steering and firing):
// each finger's press is its own, clicked when that finger is lifted over its widget, and the
// first finger's press stays the game's.
TEST_F(WidgetTest, ASecondFingerPressesAWidgetWhileTheFirstHoldsElsewhere)
{
    auto* pause = AddWidget<UIButton>(canvasObject, "Pause", {.position = {0, 800}, .size = {200, 200}});
    auto* toggle = AddWidget<UIToggle>(canvasObject, "Toggle", {.position = {0, -300}, .size = {300, 80}});
    int clicks = 0;
    CountClicks(pause, clicks);
    const Vector2 steering{540, 300}, onPause{540, 1760}, onToggle{540, 660};

    FrameWithFingers(true, steering, {});
    FrameWithFingers(true, steering + Vector2(40, 0), {{7, onPause}});
    EXPECT_TRUE(pause->IsPressed());
    EXPECT_FALSE(UIInput::PressKeptByWidget()) << "the first finger's press is still the game's";
    FrameWithFingers(true, steering + Vector2(80, 0), {{7, onPause + Vector2(20, 0)}});
    FrameWithFingers(true, steering + Vector2(80, 0), {});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(pause->IsPressed());

    // Slid off before it is lifted, it cancels; a tap within one frame still clicks; two fingers
    // press two widgets at once.
    FrameWithFingers(true, steering, {{8, onPause}});
    FrameWithFingers(true, steering, {{8, Elsewhere}});
    FrameWithFingers(true, steering, {});
    EXPECT_EQ(clicks, 1);
    FrameWithFingers(true, steering, {{9, onPause}});
    FrameWithFingers(true, steering, {});
    EXPECT_EQ(clicks, 2);
    FrameWithFingers(false, steering, {{10, onPause}, {11, onToggle}});
    FrameWithFingers(false, steering, {});
    EXPECT_EQ(clicks, 3);
    EXPECT_TRUE(toggle->IsOn());

    // The first finger lifted over the pause button is a click too; a finger that went down
    // beside every widget presses none when it slides onto one.
    FrameWithFingers(true, onPause, {{12, Elsewhere}});
    FrameWithFingers(true, onPause, {{12, onToggle}});
    FrameWithFingers(false, onPause, {{12, onToggle}});
    EXPECT_EQ(clicks, 4);
    FrameWithFingers(false, onPause, {});
    EXPECT_TRUE(toggle->IsOn());
}

class DropdownTest : public WidgetTest
{
protected:
    UIDropdown* dropdown = nullptr;
    std::vector<int> changes;

    void SetUp() override
    {
        WidgetTest::SetUp();
        // 400 × 80 in the middle: its list hangs below, entry i centred at y = 880 − 80 i.
        dropdown = AddWidget<UIDropdown>(canvasObject, "Levels", {.size = {400, 80}});
        subscriptions += dropdown->ValueChangedCallback().Subscribe([this](int value) { changes.push_back(value); });
    }

    static Vector2 Entry(int slot) { return {540, 880 - 80.0f * static_cast<float>(slot)}; }

    void Choose(int slot)
    {
        Click(Middle);
        ASSERT_TRUE(dropdown->IsOpen());
        Click(Entry(slot));
        EXPECT_FALSE(dropdown->IsOpen());
    }
};

TEST_F(DropdownTest, RaisesOnlyWhenTheChosenPositionChanges)
{
    dropdown->AddOptions({"0) Level_0", "1) Level_1", "2) Level_2", "3) Level_3"});
    ASSERT_EQ(dropdown->Options().size(), 4u);

    Choose(2);
    Choose(2); // the entry already chosen: nothing
    Choose(0);
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));
    EXPECT_EQ(dropdown->Value(), 0);

    dropdown->SetValue(0); // unchanged
    dropdown->SetValue(7); // clamped to the last entry
    dropdown->SetValue(9); // clamped again: unchanged
    EXPECT_EQ(changes, (std::vector<int>{2, 0, 3}));

    dropdown->ClearOptions();
    EXPECT_TRUE(dropdown->Options().empty());
    EXPECT_EQ(dropdown->Value(), 0);
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(DropdownTest, OpenListTakesThePointerAlone)
{
    dropdown->AddOptions({"a", "b"});
    auto* button = AddWidget<UIButton>(canvasObject, "Button", {.position = {0, -700}, .size = {300, 100}});
    int clicks = 0;
    CountClicks(button, clicks);
    const Vector2 onButton{540, 260};

    Click(Middle);
    ASSERT_TRUE(dropdown->IsOpen());
    Click(onButton); // closes the list, reaches nothing else
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(changes.empty());
    Click(onButton);
    EXPECT_EQ(clicks, 1);
}

// A dropdown that keeps its presses keeps those on its open list too: choosing an entry is not
// a press for the game.
TEST_F(DropdownTest, KeepsThePressesOnItsOpenListWhenItKeepsItsOwn)
{
    dropdown->AddOptions({"a", "b"});
    for (bool keeps : {false, true})
    {
        SCOPED_TRACE(keeps ? "keeps its presses" : "does not keep them");
        dropdown->SetKeepsPress(keeps);
        Frame(true, Middle);
        EXPECT_EQ(UIInput::PressKeptByWidget(), keeps);
        Frame(false, Middle);
        ASSERT_TRUE(dropdown->IsOpen());
        Frame(true, Entry(1));
        EXPECT_EQ(UIInput::PressKeptByWidget(), keeps);
        Frame(false, Entry(1));
        EXPECT_FALSE(UIInput::PressKeptByWidget());
        EXPECT_FALSE(dropdown->IsOpen());
    }
    EXPECT_EQ(changes, std::vector<int>{1});
}

TEST_F(DropdownTest, LongListScrollsWhenDragged)
{
    std::vector<std::string> many;
    for (int i = 0; i < 40; ++i)
        many.push_back(std::to_string(i));
    dropdown->AddOptions(many);

    Click(Middle);
    // A drag three entries up shows entry 3 in the first slot; a drag chooses nothing.
    Click(Entry(0), Entry(0) + Vector2(0, 240));
    EXPECT_TRUE(dropdown->IsOpen());
    Click(Entry(0));
    EXPECT_EQ(changes, (std::vector<int>{3}));
}
} // namespace

// What a test presses with a finger: every widget that takes the pointer, with its bounds, and
// while a list is open its entries alone; pressing the middle of a listed entry chooses it.
TEST_F(DropdownTest, TheWidgetsListedAreWhereAPressReachesThem)
{
    dropdown->AddOptions({"a", "b", "c"});
    auto* button = AddWidget<UIButton>(canvasObject, "Button", {.position = {0, -700}, .size = {300, 100}});
    button->SetInteractable(false);
    std::vector<UIInput::WidgetPlace> places;
    UIInput::ListWidgets(world, places);
    ASSERT_EQ(places.size(), 1u) << "a widget that takes no pointer is left out";
    EXPECT_EQ(places[0].widget, dropdown);
    UITest::ExpectRect(places[0].bounds, {340, 920, 400, 80});

    Click(places[0].bounds.Center());
    ASSERT_TRUE(dropdown->IsOpen());
    UIInput::ListWidgets(world, places);
    ASSERT_EQ(places.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(places[static_cast<size_t>(i)].option, i);
        EXPECT_EQ(places[static_cast<size_t>(i)].bounds.Center(), Entry(i));
    }
    Click(places[2].bounds.Center());
    EXPECT_EQ(dropdown->Value(), 2);
}
