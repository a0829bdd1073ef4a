// Camera::WorldToScreenPoint on the current Screen, headless.
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/PlatformState.h"
#include "engine/platform/Screen.h"
#include "engine/scene/World.h"

namespace
{
using Engine::Vector3;

class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::PlatformState::SetScreenSize(1080, 1920);
        camera = world.CreateObject("Camera")->AddComponent<Engine::Camera>();
        camera->fieldOfView = 60;
    }

    Engine::World world;
    Engine::Camera* camera = nullptr;
};

TEST_F(CameraTest, PointsAheadLandWhereTheyAreSeen)
{
    camera->GetTransform().SetPosition(Vector3(2, 3, -4));
    const Vector3 eye(2, 3, -4);

    Vector3 centre = camera->WorldToScreenPoint(eye + Vector3(0, 0, 10));
    EXPECT_NEAR(centre.x, 540, 1e-3f);
    EXPECT_NEAR(centre.y, 960, 1e-3f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);

    EXPECT_GT(camera->WorldToScreenPoint(eye + Vector3(1, 0, 10)).x, 540);
    EXPECT_LT(camera->WorldToScreenPoint(eye + Vector3(-1, 0, 10)).x, 540);
    EXPECT_GT(camera->WorldToScreenPoint(eye + Vector3(0, 1, 10)).y, 960);

    // The top edge of the view is half the field of view above the axis.
    float top = std::tan(glm::radians(30.0f)) * 10;
    EXPECT_NEAR(camera->WorldToScreenPoint(eye + Vector3(0, top, 10)).y, 1920, 1e-2f);
    // The side edges follow the screen's shape.
    float side = top * 1080.0f / 1920.0f;
    EXPECT_NEAR(camera->WorldToScreenPoint(eye + Vector3(side, 0, 10)).x, 1080, 1e-2f);

    EXPECT_LT(camera->WorldToScreenPoint(eye + Vector3(0, 0, -5)).z, 0);
}

TEST_F(CameraTest, TurnedCameraLooksAlongItsForward)
{
    // Turned a quarter about +Y, the camera looks along +X, with +Z on its left.
    camera->GetTransform().SetEulerAngles(Vector3(0, 90, 0));
    Vector3 ahead = camera->WorldToScreenPoint(Vector3(10, 0, 0));
    EXPECT_NEAR(ahead.x, 540, 1e-2f);
    EXPECT_NEAR(ahead.y, 960, 1e-2f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    EXPECT_LT(camera->WorldToScreenPoint(Vector3(10, 0, 2)).x, 540);

    // Pitched down, a point below the axis rises to the centre.
    camera->GetTransform().SetEulerAngles(Vector3(45, 0, 0));
    EXPECT_NEAR(camera->WorldToScreenPoint(Vector3(0, -5, 5)).y, 960, 1e-2f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOfTheCurrentWorld)
{
    EXPECT_EQ(Engine::Camera::Main(), camera);
    auto* second = world.CreateObject("Second")->AddComponent<Engine::Camera>();
    EXPECT_EQ(Engine::Camera::Main(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Engine::Camera::Main(), second);
    second->Owner().SetActive(false);
    EXPECT_EQ(Engine::Camera::Main(), nullptr);
    camera->SetEnabled(true);
    EXPECT_EQ(Engine::Camera::Main(), camera);
    world.Destroy(&camera->Owner());
    world.FlushDestroyed();
    EXPECT_EQ(Engine::Camera::Main(), nullptr);
}
} // namespace
