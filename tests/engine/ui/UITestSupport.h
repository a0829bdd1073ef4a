// Shared fixture of the UI tests: a world with one canvas, a screen size and a scripted pointer.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Input.h"
#include "engine/platform/PlatformState.h"
#include "engine/platform/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIRegistration.h"

namespace UITest
{
struct Placement
{
    Engine::Vector2 anchorMin{0.5f, 0.5f};
    Engine::Vector2 anchorMax{0.5f, 0.5f};
    Engine::Vector2 pivot{0.5f, 0.5f};
    Engine::Vector2 position{0, 0};
    Engine::Vector2 size{100, 100};
};

class UIFixture : public ::testing::Test
{
protected:
    Engine::World world;
    Engine::UIInput uiInput; // the world's UI step
    Engine::SceneObject* canvasObject = nullptr;
    Engine::Canvas* canvas = nullptr;

    void SetUp() override
    {
        Engine::RegisterUITypes();
        world.ui = &uiInput;
        SetScreen(1080, 1920);
        Engine::PlatformState::SetSafeArea({});
        // No press or release is left over from another test.
        Engine::PlatformState::ClearPointer();
        canvasObject = world.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Engine::Canvas>();
        canvasObject->AddComponent<Engine::UIRect>();
    }

    static void SetScreen(int width, int height) { Engine::PlatformState::SetScreenSize(width, height); }

    Engine::UIRect* AddRect(Engine::SceneObject* parent, const std::string& name, const Placement& placement)
    {
        Engine::SceneObject* object = world.CreateObject(name, &parent->GetTransform());
        auto* rect = object->AddComponent<Engine::UIRect>();
        rect->SetAnchors(placement.anchorMin, placement.anchorMax);
        rect->SetPivot(placement.pivot);
        rect->SetSizeDelta(placement.size);
        rect->SetAnchoredPosition(placement.position);
        return rect;
    }

    // One frame with the pointer as given.
    void Frame(bool held, Engine::Vector2 pixel = {0, 0})
    {
        Engine::PointerState state;
        state.primaryHeld = held;
        state.primaryPosition = pixel;
        state.touchCount = held ? 1 : 0;
        Engine::PlatformState::SetPointer(state);
        world.RunFrame(1.0f / 60.0f);
    }

    // One frame with the primary pointer as given and other fingers (id, place) beside it.
    void FrameWithFingers(bool held, Engine::Vector2 pixel, std::initializer_list<Engine::PointerState::Finger> fingers)
    {
        Engine::PointerState state;
        state.primaryHeld = held;
        state.primaryPosition = pixel;
        for (const Engine::PointerState::Finger& finger : fingers)
            state.otherFingers[static_cast<size_t>(state.otherFingerCount++)] = finger;
        state.touchCount = (held ? 1 : 0) + state.otherFingerCount;
        Engine::PlatformState::SetPointer(state);
        world.RunFrame(1.0f / 60.0f);
    }

    // Down at `down`, held while moving to `up`, released there.
    void Click(Engine::Vector2 down, Engine::Vector2 up)
    {
        Frame(true, down);
        Frame(true, up);
        Frame(false, up);
    }
    void Click(Engine::Vector2 at) { Click(at, at); }
    // A finger's tap at `at`: once it is lifted the device reads the mouse's place, `mouse`.
    void FingerTap(Engine::Vector2 at, Engine::Vector2 mouse)
    {
        Frame(true, at);
        Frame(false, mouse);
    }
};

inline void ExpectRect(const Engine::Rect& actual, const Engine::Rect& expected, float tolerance = 0.01f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}
} // namespace UITest
