#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/scene/World.h"
#include "game/core/ApplicationSettings.h"

using namespace Varnello::Application;

TEST(ApplicationSettings, FrameRateAndSleepTables)
{
    struct Rate
    {
        int value;
        int fps;
    };
    for (Rate r :
         {Rate{0, 30}, Rate{1, 50}, Rate{2, 60}, Rate{3, 120}, Rate{4, 150}, Rate{5, 300}, Rate{6, 60}, Rate{-1, 60}})
        EXPECT_EQ(FramesPerSecond(static_cast<FrameRate>(r.value)), r.fps) << r.value;
    struct Sleep
    {
        int value;
        int seconds;
    };
    for (Sleep s : {Sleep{0, 300}, Sleep{-1, -1}, Sleep{-2, -2}, Sleep{5, -2}, Sleep{-3, -2}})
        EXPECT_EQ(SleepTimeoutSeconds(static_cast<SleepTimeoutPreference>(s.value), 300), s.seconds) << s.value;
}

TEST(ApplicationSettings, AppliedWhenCreatedFromTheirFields)
{
    Engine::World world;
    Engine::SceneObject* object = world.CreateObject("Settings");
    object->SetActive(false);
    auto* settings = object->AddComponent<ApplicationSettings>();
    // Set the fields as the scene file does, then let the creation hook apply them.
    struct NoContext : Engine::LoadContext
    {
        [[noreturn]] void Fail(const std::string& place, const std::string& message) override
        {
            throw std::runtime_error(place + message);
        }
        void* ResolveId(const std::string&, const Engine::TypeInfo*, const std::string&) override { return nullptr; }
        void* ResolveTemplate(const std::string&, const Engine::TypeInfo*, const std::string&) override
        {
            return nullptr;
        }
        std::shared_ptr<void> ResolveAsset(const std::string&, const Engine::TypeInfo&, const std::string&) override
        {
            return nullptr;
        }
    } context;
    const Engine::TypeInfo& type = Engine::TypeOf<ApplicationSettings>();
    type.ops.fromJson(type, Engine::Json::parse(R"({"targetFrameRate":"_120","sleepTimeoutPreference":"NeverSleep"})"),
                      static_cast<Engine::Component*>(settings), context, "");
    object->SetActive(true);
    EXPECT_EQ(Engine::Application::TargetFrameRate(), 120);
    EXPECT_EQ(Engine::Screen::SleepTimeout(), -1);
}
