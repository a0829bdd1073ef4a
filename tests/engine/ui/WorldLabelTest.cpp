// World labels placed by the main camera's projection.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/PlatformState.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/UIRegistration.h"
#include "engine/ui/WorldLabel.h"

using namespace Engine;

namespace
{
class WorldLabelTest : public ::testing::Test
{
protected:
    World world;
    Camera* camera = nullptr;
    // Pixels per world unit at distance 1: half the screen height over tan(half the field of view).
    const float focal = 960.0f / std::tan(glm::radians(30.0f));

    void SetUp() override
    {
        RegisterUITypes();
        PlatformState::SetScreenSize(1080, 1920);
        camera = world.CreateObject("Camera")->AddComponent<Camera>();
        camera->fieldOfView = 60;
    }

    WorldLabel* AddLabel(Vector3 position, float parentScale = 1, float labelScale = 1)
    {
        SceneObject* wall = world.CreateObject("Wall");
        wall->GetTransform().SetLocalScale(Vector3(parentScale));
        SceneObject* object = world.CreateObject("HealthText", &wall->GetTransform());
        object->GetTransform().SetLocalScale(Vector3(labelScale));
        object->GetTransform().SetPosition(position);
        auto* label = object->AddComponent<WorldLabel>();
        label->SetText("100");
        label->SetFontSize(0.5f);
        return label;
    }
};

TEST_F(WorldLabelTest, PlacementFollowsTheCameraAndShrinksWithDistance)
{
    struct Case
    {
        Vector3 cameraPosition, cameraAngles, label;
        float parentScale, labelScale;
        bool shown;
        float pixelSize;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 10}, 1, 1, true, 0.05f},    {{0, 0, 0}, {0, 0, 0}, {1, 2, 10}, 1, 1, true, 0.05f},
        {{0, 0, -10}, {0, 0, 0}, {0, 0, 10}, 1, 1, true, 0.025f}, // twice as far: half as high
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 10}, 2, 0.5f, true, 0.05f}, // a scaled wall undone by its label
        {{0, 0, 0}, {0, 180, 0}, {0, 0, 10}, 1, 1, false, 0},     // behind the camera
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "label at z " << c.label.z << ", camera at z " << c.cameraPosition.z);
        camera->GetTransform().SetPosition(c.cameraPosition);
        camera->GetTransform().SetEulerAngles(c.cameraAngles);
        WorldLabel* label = AddLabel(c.label, c.parentScale, c.labelScale);
        auto placement = label->ScreenPlacement();
        ASSERT_EQ(placement.has_value(), c.shown);
        if (c.shown)
        {
            Vector3 expected = camera->WorldToScreenPoint(c.label);
            EXPECT_NEAR(placement->pixel.x, expected.x, 1e-2f);
            EXPECT_NEAR(placement->pixel.y, expected.y, 1e-2f);
            EXPECT_NEAR(placement->pixelSize, c.pixelSize * focal, 1e-2f);
        }
        world.Destroy(&label->Owner().Parent()->GetTransform().Owner());
        world.FlushDestroyed();
    }
    // The centre of the view is the centre of the screen.
    camera->GetTransform().SetPosition({0, 0, 0});
    camera->GetTransform().SetEulerAngles({0, 0, 0});
    auto centred = AddLabel({0, 0, 10})->ScreenPlacement();
    ASSERT_TRUE(centred);
    EXPECT_NEAR(centred->pixel.x, 540, 1e-2f);
    EXPECT_NEAR(centred->pixel.y, 960, 1e-2f);
}

TEST_F(WorldLabelTest, HiddenWhenDeactivatedOrWithoutCamera)
{
    WorldLabel* label = AddLabel({0, 0, 10});
    std::vector<WorldLabel*> shown;
    WorldLabel::ActiveLabels(world, shown);
    EXPECT_EQ(shown, std::vector<WorldLabel*>{label});

    label->Owner().SetActive(false); // as a wall does when it bursts
    EXPECT_FALSE(label->ScreenPlacement());
    WorldLabel::ActiveLabels(world, shown);
    EXPECT_TRUE(shown.empty());

    label->Owner().SetActive(true);
    camera->SetEnabled(false);
    EXPECT_FALSE(label->ScreenPlacement());
}
} // namespace
