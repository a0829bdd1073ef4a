// The renderer in a real window under Xvfb: it draws what the camera sees, casts shadows only from
// what can cast into the view, and shows the sky where nothing else was drawn; world labels show
// only where nothing of the scene stands nearer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "WindowPictures.h"
#include "XvfbDisplay.h"
#include "engine/backends/sdl/WindowPlatform.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformState.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/WorldLabel.h"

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

// A world of a camera and a sun at the origin of `folder`, whose window takes a screenshot of
// its third frame.
struct RenderedWorld
{
    fs::path folder;
    fs::path shot;
    WindowPlatform platform;
    World world;

    explicit RenderedWorld(const std::string& name)
        : folder(fs::temp_directory_path() / (name + "_" + std::to_string(getpid()))), shot(folder / "frame.png")
    {
        PlatformState::ResetQuit();
        PlatformState::SetPaused(false);
        Application::SetTargetFrameRate(60);
        SceneObject* eye = world.CreateObject("Camera");
        eye->GetTransform().SetPosition({0, 2, 0});
        auto* camera = eye->AddComponent<Camera>();
        camera->fieldOfView = 60;
        camera->farClip = 300;
        SceneObject* sun = world.CreateObject("Sun");
        sun->GetTransform().SetEulerAngles({60, 20, 0});
        sun->AddComponent<DirectionalLight>()->shadowDistance = 40;
    }
    ~RenderedWorld()
    {
        platform.Close();
        fs::remove_all(folder);
    }

    // Opens the window (with `options` besides the screenshot) and runs three frames.
    void Run(PlatformOptions options = {})
    {
        std::string error;
        options.dataDir = folder.string();
        options.maxFrames = 3;
        options.screenshots = {{3, shot.string()}};
        ASSERT_TRUE(platform.Open(options, error)) << error;
        EXPECT_EQ(platform.Run({&world}), 0);
    }
};

void Label(World& world, const char* name, Vector3 at, Color color)
{
    SceneObject* object = world.CreateObject(name);
    object->GetTransform().SetPosition(at);
    auto* label = object->AddComponent<WorldLabel>();
    label->SetText("HHH");
    label->SetFontSize(1.0f);
    label->SetColor(color);
    label->SetOutlineColor(Color(0, 0, 0, 0));
}
} // namespace

TEST(WindowRender, DrawsWhatTheCameraSeesAndCastsOnlyWhatCanCastIntoTheView)
{
    std::string error;
    ASSERT_NE(Breakwall::Testing::SharedDisplay(error), nullptr) << error;
    RenderedWorld rendered("breakwall_window_render");
    World& world = rendered.world;
    // Seen: a box ahead and a flat ground that takes shadows but casts none.
    Shape(world, "Box", MeshKind::Box, {0, 2, 12}, {2, 2, 2}, Color(0.9f, 0.2f, 0.2f, 1));
    Shape(world, "Ground", MeshKind::Box, {0, -0.05f, 20}, {40, 0.1f, 60}, Color(0.3f, 0.7f, 0.3f, 1), false);
    // Not seen, and too far from the view to cast into it: behind the camera and far to a side.
    Shape(world, "Behind", MeshKind::Sphere, {0, 2, -200}, {3, 3, 3}, Color(0.2f, 0.2f, 0.9f, 1));
    Shape(world, "Aside", MeshKind::Box, {250, 2, 12}, {3, 3, 3}, Color(0.2f, 0.2f, 0.9f, 1));

    PlatformOptions options;
    options.recordFrameTimes = true;
    options.measurePasses = true; // the frame's stats come with the pass times
    rendered.Run(options);
    const auto& passes = rendered.platform.Times().passes;
    ASSERT_FALSE(passes.empty());
    EXPECT_EQ(passes.back().drawCalls, 3); // the box, the ground and the sky
    EXPECT_EQ(passes.back().shadowCasters, 1);

    // The sky above the horizon, the box in the middle, the ground below.
    Breakwall::Testing::Picture picture = Breakwall::Testing::Load(rendered.shot.string());
    ASSERT_GT(picture.width, 0);
    Vector3 sky = picture.MeanAround(0.5f, 0.95f);
    EXPECT_GT(sky.b, sky.r) << "sky " << sky.r << " " << sky.g << " " << sky.b;
    EXPECT_TRUE(Breakwall::Testing::IsShadeOf(picture.MeanAround(0.5f, 0.5f), Vector3(0.9f, 0.2f, 0.2f)));
    EXPECT_TRUE(Breakwall::Testing::IsShadeOf(picture.MeanAround(0.5f, 0.1f), Vector3(0.3f, 0.7f, 0.3f)));
}

// A label beyond a wall is covered by it; one beside the wall and one before it are seen. (Each
// label's colour is its own, so that its pixels can be counted.)
TEST(WindowRender, AWorldLabelIsCoveredWhereTheSceneStandsNearer)
{
    std::string error;
    ASSERT_NE(Breakwall::Testing::SharedDisplay(error), nullptr) << error;
    RenderedWorld rendered("breakwall_window_labels");
    Shape(rendered.world, "Wall", MeshKind::Box, {0, 2, 12}, {2, 4, 1}, Color(0.5f, 0.5f, 0.5f, 1));
    const Vector3 beyond(1, 0, 1), beside(0, 1, 1), before(1, 1, 0);
    Label(rendered.world, "Beyond", {0, 3, 20}, Color(beyond.r, beyond.g, beyond.b, 1));
    Label(rendered.world, "Beside", {4, 2, 20}, Color(beside.r, beside.g, beside.b, 1));
    Label(rendered.world, "Before", {0, 1.4f, 6}, Color(before.r, before.g, before.b, 1));
    rendered.Run();

    Breakwall::Testing::Picture picture = Breakwall::Testing::Load(rendered.shot.string());
    ASSERT_GT(picture.width, 0);
    EXPECT_EQ(picture.PixelsOf(beyond), 0u) << "the label beyond the wall shows through it";
    EXPECT_GT(picture.PixelsOf(beside), 100u);
    EXPECT_GT(picture.PixelsOf(before), 100u);
}

namespace
{
// Moves nothing but says it does, so that the renderer draws its meshes as copies instead of
// merging them.
struct StandsForAMover final : Component
{
    bool MovesObject() const override { return true; }
};

// Gives its object's renderer another colour on the second frame: a merged mesh that changes.
struct RecolourOnSecondFrame final : Component
{
    int frames = 0;
    void OnFrame() override
    {
        if (++frames == 2)
            GetComponent<MeshRenderer>()->color = Color(0.2f, 0.3f, 0.9f, 1);
    }
};

// A scene of every kind of mesh the renderer batches: still scenery under one root (merged, a
// mirrored box among it, one that glows, one that changes colour after the merge, one turned
// off after it), copies of one mesh that something moves (instanced, one of them mirrored),
// see-through copies overlapping, and the ground.
void BuildBatchedScene(World& world)
{
    Shape(world, "Ground", MeshKind::Box, {0, -0.05f, 40}, {60, 0.1f, 120}, Color(0.3f, 0.7f, 0.3f, 1), false);
    SceneObject* scenery = world.CreateObject("Scenery");
    for (int i = 0; i < 12; ++i)
    {
        float side = i % 2 == 0 ? -3.5f : 3.5f;
        float z = 6.0f + 6.0f * static_cast<float>(i / 2);
        Shape(world, "Trunk", MeshKind::Cylinder, {side, 0.5f, z}, {0.3f, 0.5f, 0.3f}, Color(0.45f, 0.3f, 0.2f, 1))
            ->GetTransform()
            .SetParent(&scenery->GetTransform());
        Shape(world, "Crown", MeshKind::Sphere, {side, 1.8f, z}, {1.4f, 2.0f, 1.4f}, Color(0.35f, 0.72f, 0.42f, 1))
            ->GetTransform()
            .SetParent(&scenery->GetTransform());
    }
    Shape(world, "Mirrored", MeshKind::Box, {-1.5f, 0.6f, 9}, {-1.0f, 1.2f, 0.6f}, Color(0.9f, 0.8f, 0.2f, 1))
        ->GetTransform()
        .SetParent(&scenery->GetTransform());
    SceneObject* glow =
        Shape(world, "Glow", MeshKind::Sphere, {1.5f, 1.0f, 10}, {0.8f, 0.8f, 0.8f}, Color(0.2f, 0.2f, 0.2f, 1));
    glow->GetComponent<MeshRenderer>()->emission = Color(1.0f, 0.6f, 0.2f, 0.8f);
    glow->GetTransform().SetParent(&scenery->GetTransform());
    SceneObject* changing =
        Shape(world, "Changing", MeshKind::Box, {0, 0.5f, 14}, {1, 1, 1}, Color(0.9f, 0.2f, 0.2f, 1));
    changing->AddComponent<RecolourOnSecondFrame>();
    changing->GetTransform().SetParent(&scenery->GetTransform());
    SceneObject* off = Shape(world, "Off", MeshKind::Box, {0, 2.5f, 14}, {1, 1, 1}, Color(0.9f, 0.9f, 0.9f, 1));
    off->GetTransform().SetParent(&scenery->GetTransform());

    for (int i = 0; i < 6; ++i)
    {
        float x = -3.2f + 0.4f * static_cast<float>(i);
        Vector3 size = i == 5 ? Vector3(-0.3f, 0.6f, 0.3f) : Vector3(0.3f, 0.6f, 0.3f);
        Shape(world, "Copy", MeshKind::Capsule, {x, 0.6f, 7}, size, Color(0.2f, 0.5f, 0.9f, 1))
            ->AddComponent<StandsForAMover>();
    }
    for (int i = 0; i < 3; ++i)
        Shape(world, "SeeThrough", MeshKind::Box, {1.0f + 0.4f * static_cast<float>(i), 1.2f, 5.0f + i}, {1, 1, 0.1f},
              Color(0.9f, 0.3f * static_cast<float>(i), 0.6f, 0.5f), false)
            ->AddComponent<StandsForAMover>();
}
} // namespace

// Merged scenery and instanced copies draw what every mesh drawn alone draws, in far fewer draw
// calls, also once merged meshes have changed or been turned off after the merge.
TEST(WindowRender, MergedAndInstancedMeshesDrawWhatMeshesDrawnAloneDraw)
{
    std::string error;
    ASSERT_NE(Breakwall::Testing::SharedDisplay(error), nullptr) << error;
    Breakwall::Testing::Picture pictures[2];
    int drawCalls[2] = {0, 0};
    for (int alone = 0; alone < 2; ++alone)
    {
        RenderedWorld rendered(alone ? "breakwall_window_alone" : "breakwall_window_batched");
        BuildBatchedScene(rendered.world);
        // The one turned off after the merge: on for the first frame, then off.
        SceneObject* off = nullptr;
        for (const auto& root : rendered.world.Roots())
            if (root->Name() == "Scenery")
                for (const auto& child : root->Children())
                    if (child->Name() == "Off")
                        off = child.get();
        ASSERT_NE(off, nullptr);
        struct TurnOffOnSecondFrame final : Component
        {
            Ref<SceneObject> target;
            int frames = 0;
            void OnFrame() override
            {
                if (++frames == 2 && target)
                    target->GetComponent<MeshRenderer>()->SetEnabled(false);
            }
        };
        rendered.world.CreateObject("Switch")->AddComponent<TurnOffOnSecondFrame>()->target = off;
        PlatformOptions options;
        options.recordFrameTimes = true;
        options.measurePasses = true;
        options.drawEachMesh = alone == 1;
        rendered.Run(options);
        ASSERT_FALSE(rendered.platform.Times().passes.empty());
        const Renderer::FrameStats& last = rendered.platform.Times().passes.back();
        drawCalls[alone] = last.drawCalls + last.shadowDrawCalls;
        pictures[alone] = Breakwall::Testing::Load(rendered.shot.string());
        ASSERT_GT(pictures[alone].width, 0);
    }
    EXPECT_LT(drawCalls[0] * 3, drawCalls[1]) << drawCalls[0] << " batched against " << drawCalls[1] << " alone";

    const Breakwall::Testing::Picture& batched = pictures[0];
    const Breakwall::Testing::Picture& alone = pictures[1];
    ASSERT_EQ(batched.rgb.size(), alone.rgb.size());
    // The same picture but for a few pixels along edges (the coarse meshes of far copies and of
    // shadows), none of them far off.
    size_t differing = 0, pixels = batched.rgb.size() / 3;
    for (size_t i = 0; i < pixels; ++i)
    {
        int most = 0;
        for (size_t c = 0; c < 3; ++c)
            most = std::max(most, std::abs(int(batched.rgb[i * 3 + c]) - int(alone.rgb[i * 3 + c])));
        differing += most > 24;
    }
    EXPECT_LT(static_cast<double>(differing) / static_cast<double>(pixels), 0.002)
        << differing << " of " << pixels << " pixels differ";
    // The recoloured box shows its new colour, the one turned off is gone.
    EXPECT_TRUE(Breakwall::Testing::IsShadeOf(batched.MeanAround(0.5f, 0.41f, 2), Vector3(0.2f, 0.3f, 0.9f)));
}
