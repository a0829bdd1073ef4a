// Shared fixture of the tween tests: a world with a tween system and an object to animate.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

namespace TweenTests
{
// 0.05 s frames add up to whole seconds without drift that matters here.
constexpr float FrameTime = 0.05f;

inline void ExpectNear(Engine::Vector3 actual, Engine::Vector3 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TweenFixture : public testing::Test
{
protected:
    TweenFixture()
    {
        world.tweens = &system;
        object = world.CreateObject("Piece");
    }
    ~TweenFixture() override { world.tweens = nullptr; }

    void Run(int frames, float frameTime = FrameTime)
    {
        for (int i = 0; i < frames; ++i)
            world.RunFrame(frameTime);
    }
    // Runs whole frames for `seconds`.
    void RunSeconds(float seconds) { Run(static_cast<int>(seconds / FrameTime + 0.5f)); }
    Engine::Transform& Placed() { return object->GetTransform(); }
    void Note(const std::string& what) { journal.push_back(what); }

    Engine::World world;
    Engine::TweenSystem system;
    Engine::SceneObject* object = nullptr;
    std::vector<std::string> journal;
};

// Collects the messages of one log type while it lives.
class LogCapture
{
public:
    explicit LogCapture(Engine::LogType type)
    {
        key_ = Engine::Debug::AddListener(
            [this, type](const std::string& message, const std::string&, Engine::LogType logged)
            {
                if (logged == type)
                    messages.push_back(message);
            });
    }
    ~LogCapture() { Engine::Debug::RemoveListener(key_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> messages;

private:
    int key_ = 0;
};
} // namespace TweenTests
