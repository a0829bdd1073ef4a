// The renderer in a real window under Xvfb: it draws what the camera sees, casts shadows only from
// what can cast into the view, and shows the sky where nothing else was drawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "WindowPictures.h"
#include "XvfbDisplay.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformState.h"
#include "engine/platform/sdl/WindowPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"

namespace
{
namespace fs = std::filesystem;
using namespace Engine;

SceneObject* Shape(World& world, const char* name, MeshKind kind, Vector3 at, Vector3 size, Color color,
                   bool casts = true)
{
    SceneObject* object = world.CreateObject(name);
    object->GetTransform().SetPosition(at);
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->mesh = kind;
    renderer->size = size;
    renderer->color = color;
    renderer->castShadows = casts;
    return object;
}
} // namespace

TEST(WindowRender, DrawsWhatTheCameraSeesAndCastsOnlyWhatCanCastIntoTheView)
{
    std::string error;
    ASSERT_NE(Breakwall::Testing::SharedDisplay(error), nullptr) << error;
    fs::path folder = fs::temp_directory_path() / ("breakwall_window_render_" + std::to_string(getpid()));
    fs::path shot = folder / "frame.png";
    PlatformState::ResetQuit();
    PlatformState::SetPaused(false);
    Application::SetTargetFrameRate(60);
    PlatformOptions options;
    options.dataDir = folder.string();
    options.maxFrames = 3;
    options.recordFrameTimes = true;
    options.measurePasses = true; // the frame's stats come with the pass times
    options.screenshots = {{3, shot.string()}};
    WindowPlatform platform;
    ASSERT_TRUE(platform.Open(options, error)) << error;

    World world;
    SceneObject* eye = world.CreateObject("Camera");
    eye->GetTransform().SetPosition({0, 2, 0});
    auto* camera = eye->AddComponent<Camera>();
    camera->fieldOfView = 60;
    camera->farClip = 300;
    SceneObject* sun = world.CreateObject("Sun");
    sun->GetTransform().SetEulerAngles({60, 20, 0});
    sun->AddComponent<DirectionalLight>()->shadowDistance = 40;
    // Seen: a box ahead and a flat ground that takes shadows but casts none.
    Shape(world, "Box", MeshKind::Box, {0, 2, 12}, {2, 2, 2}, Color(0.9f, 0.2f, 0.2f, 1));
    Shape(world, "Ground", MeshKind::Box, {0, -0.05f, 20}, {40, 0.1f, 60}, Color(0.3f, 0.7f, 0.3f, 1), false);
    // Not seen, and too far from the view to cast into it: behind the camera and far to a side.
    Shape(world, "Behind", MeshKind::Sphere, {0, 2, -200}, {3, 3, 3}, Color(0.2f, 0.2f, 0.9f, 1));
    Shape(world, "Aside", MeshKind::Box, {250, 2, 12}, {3, 3, 3}, Color(0.2f, 0.2f, 0.9f, 1));

    EXPECT_EQ(platform.Run({&world}), 0);
    const auto& passes = platform.Times().passes;
    ASSERT_FALSE(passes.empty());
    EXPECT_EQ(passes.back().drawCalls, 3); // the box, the ground and the sky
    EXPECT_EQ(passes.back().shadowCasters, 1);

    // The sky above the horizon, the box in the middle, the ground below.
    Breakwall::Testing::Picture picture = Breakwall::Testing::Load(shot.string());
    ASSERT_GT(picture.width, 0);
    Vector3 sky = picture.MeanAround(0.5f, 0.95f);
    EXPECT_GT(sky.b, sky.r) << "sky " << sky.r << " " << sky.g << " " << sky.b;
    EXPECT_TRUE(Breakwall::Testing::IsShadeOf(picture.MeanAround(0.5f, 0.5f), Vector3(0.9f, 0.2f, 0.2f)));
    EXPECT_TRUE(Breakwall::Testing::IsShadeOf(picture.MeanAround(0.5f, 0.1f), Vector3(0.3f, 0.7f, 0.3f)));
    platform.Close();
    fs::remove_all(folder);
}
