// Walls: the health text, the label that keeps its size, and the destructible wall's burst.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/WorldLabel.h"
#include "game/walls/DestructibleWall.h"
#include "game/walls/WallHitFeedback.h"
#include "game/walls/WallWithHealth.h"
#include "tests/game/support/PlayFixture.h"

using PlayTest::PlayWorld;

namespace
{
TEST(HealthTextTest, SevenSignificantDigitsWithoutTrailingZerosAndTheScientificFormOnlyFarOut)
{
    struct Case
    {
        float health;
        const char* text;
    };
    const Case cases[] = {
        {100, "100"},
        {12.5f, "12.5"},
        {100.0f / 3.0f, "33.33333"},
        {-5, "-5"},
        {1e7f, "1E+07"},
        {1e-5f, "1E-05"},
        {0, "0"},
        {7.5f, "7.5"},
        {-0.5f, "-0.5"},
        {0.1f, "0.1"},
        {0.0001f, "0.0001"},
        {1.5e-6f, "1.5E-06"},
        {9999999, "9999999"},
        {1234567.8f, "1234568"},
        {12345678, "1.234568E+07"},
        {-2.5e8f, "-2.5E+08"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Varnello::FormatHealth(c.health), c.text) << "health " << c.health;
}

struct WallTest : ::testing::Test
{
    PlayWorld play;
    Engine::SceneObject* object = play.World().Instantiate(*PlayTest::Template("Walls/DestructibleWall"));
    Varnello::DestructibleWall& wall = *object->GetComponent<Varnello::DestructibleWall>();
    Engine::WorldLabel& label = *object->GetComponentInChildren<Engine::WorldLabel>();
    int destructed = 0;
    Engine::Subscription destructedHeard;

    // Sets the wall up before its first frame, then lets that frame prepare it.
    void Start(float startHealth, float hidePartsDelay = 2, Engine::Vector3 scale = {1, 1, 1})
    {
        PlayTest::SetField(wall, "startHealth", startHealth);
        auto config = std::make_shared<Varnello::DestructibleWallConfig>();
        PlayTest::SetField(*config, "hidePartsDelay", hidePartsDelay);
        PlayTest::SetField(*config, "destructForceMultiplier", 300.0f);
        PlayTest::SetField(wall, "destructibleConfig", config);
        object->GetTransform().SetLocalScale(scale);
        destructedHeard = wall.DestructedCallback().Subscribe([this] { ++destructed; });
        play.RunFrames(1);
    }
    template <class Each> void ForParts(const char* field, Each each)
    {
        const Engine::TypeInfo* type = Engine::TypeRegistry::FindById(typeid(wall));
        void* parts = type->FindField(field)->address(static_cast<Engine::Component*>(&wall));
        for (auto& part : *static_cast<std::vector<Engine::Ref<Varnello::DestructibleWallPart>>*>(parts))
            each(*part);
    }
};

TEST_F(WallTest, TheLabelUndoesTheWallsOwnScale)
{
    Start(10, 2, {2, 1, 0.5f});
    PlayTest::ExpectNear(label.GetTransform().LocalScale(), {0.5f, 1, 2}, 1e-6f);
    EXPECT_EQ(label.Text(), "10");
}

TEST_F(WallTest, StartingIntactKillsAndShowsOnlyTheWholeLook)
{
    PlayTest::SetField(static_cast<Varnello::WallBase&>(wall), "isKilling", false);
    Start(3);
    EXPECT_TRUE(wall.isKilling) << "an intact destructible wall always kills";
    EXPECT_FALSE(wall.CheckEndHealth());
    play.RunFrames(1);
    ForParts("wholeWall",
             [](Varnello::DestructibleWallPart& part)
             {
                 ASSERT_NE(part.Owner().GetComponent<Engine::Rigidbody>(), nullptr);
                 EXPECT_TRUE(part.Owner().GetComponent<Engine::Rigidbody>()->IsKinematic());
                 std::vector<Engine::MeshRenderer*> look;
                 part.Owner().GetComponentsInChildren(look);
                 for (Engine::MeshRenderer* renderer : look)
                     EXPECT_TRUE(renderer->Enabled()) << "the intact look shows";
             });
    ForParts("destructedParts",
             [](Varnello::DestructibleWallPart& part)
             {
                 EXPECT_FALSE(part.CacheRenderer()->Enabled()) << "loose parts hidden from the next frame";
                 EXPECT_TRUE(part.Owner().GetComponent<Engine::Rigidbody>()->IsKinematic());
                 EXPECT_FALSE(part.CacheCollider()->Enabled());
             });
}

TEST_F(WallTest, EachHitRewritesTheHealthAndTheOneThatUsesItUpBurstsTheWallInTheSameCall)
{
    Start(3);
    wall.AcceptDamage(1);
    EXPECT_EQ(label.Text(), "2");
    wall.AcceptDamage(1);
    EXPECT_EQ(label.Text(), "1");
    EXPECT_FALSE(wall.IsDestructed());
    wall.AcceptDamage(1);
    EXPECT_EQ(label.Text(), "0");
    EXPECT_TRUE(wall.IsDestructed());
    EXPECT_FALSE(wall.isKilling);
    EXPECT_EQ(destructed, 1);
    EXPECT_FALSE(label.Owner().ActiveSelf());
    EXPECT_FALSE(object->GetComponent<Engine::Rigidbody>()->DetectCollisions()) << "nothing touches it any more";
    ForParts("destructedParts",
             [](Varnello::DestructibleWallPart& part)
             {
                 EXPECT_TRUE(part.CacheRenderer()->Enabled());
                 EXPECT_FALSE(part.Owner().GetComponent<Engine::Rigidbody>()->IsKinematic());
                 EXPECT_TRUE(part.CacheCollider()->Enabled());
             });

    // Damage after the burst still counts down, but bursts nothing again.
    wall.AcceptDamage(1);
    EXPECT_EQ(wall.CurrentHealth(), -1.0f);
    EXPECT_EQ(label.Text(), "-1");
    EXPECT_EQ(destructed, 1);

    std::vector<Engine::MeshRenderer*> intactLook;
    ForParts("wholeWall",
             [&](Varnello::DestructibleWallPart& part) { part.Owner().GetComponentsInChildren(intactLook); });
    ASSERT_FALSE(intactLook.empty());
    EXPECT_TRUE(intactLook.front()->Enabled()) << "the intact look stays for the frame of the burst";
    play.RunFrames(1);
    for (Engine::MeshRenderer* renderer : intactLook)
        EXPECT_FALSE(renderer->Enabled()) << renderer->Owner().Name() << ": the intact look goes the next frame";
    play.RunSeconds(0.5f);
    float lowest = 10;
    ForParts("destructedParts", [&](Varnello::DestructibleWallPart& part)
             { lowest = std::min(lowest, part.GetTransform().Position().y); });
    EXPECT_LT(lowest, 0.0f) << "the loose parts fall under physics";
}

// A hit that leaves the wall standing flashes its intact look and punches its label, both
// settling back; a hit during them starts them again from their peak; the bursting hit does not.
TEST_F(WallTest, AHitFlashesTheWallAndPunchesItsLabelUntilTheyEase)
{
    Start(3, 2, {2, 1, 0.5f});
    auto* feedback = object->GetComponent<Varnello::WallHitFeedback>();
    ASSERT_NE(feedback, nullptr);
    auto renderers = PlayTest::GetField<std::vector<Engine::Ref<Engine::MeshRenderer>>>(*feedback, "flashRenderers");
    auto color = PlayTest::GetField<Engine::Color>(*feedback, "flashColor");
    float flashSeconds = PlayTest::GetField<float>(*feedback, "flashSeconds");
    float punchScale = PlayTest::GetField<float>(*feedback, "punchScale");
    float punchSeconds = PlayTest::GetField<float>(*feedback, "punchSeconds");
    ASSERT_EQ(renderers.size(), 2u) << "the bricks and the cap";
    const Engine::Vector3 labelScale(0.5f, 1, 2);
    auto expectSettled = [&]
    {
        for (const auto& renderer : renderers)
            EXPECT_EQ(renderer->emission.a, 0.0f) << renderer->Owner().Name();
        PlayTest::ExpectNear(label.GetTransform().LocalScale(), labelScale, 1e-5f);
    };
    auto expectPeak = [&]
    {
        for (const auto& renderer : renderers)
            EXPECT_EQ(renderer->emission, color) << renderer->Owner().Name();
        PlayTest::ExpectNear(label.GetTransform().LocalScale(), labelScale * (1 + punchScale), 1e-5f);
    };
    expectSettled();

    wall.AcceptDamage(1);
    expectPeak();
    play.RunSeconds(flashSeconds * 0.5f);
    EXPECT_GT(renderers[0]->emission.a, 0.0f);
    EXPECT_LT(renderers[0]->emission.a, color.a);
    wall.AcceptDamage(1);
    expectPeak();
    play.RunSeconds(std::max(flashSeconds, punchSeconds) + PlayWorld::FrameTime);
    expectSettled();

    wall.AcceptDamage(1); // the burst
    EXPECT_TRUE(wall.IsDestructed());
    EXPECT_EQ(renderers[0]->emission.a, 0.0f) << "the bursting hit shows the burst, not a flash";
}

TEST_F(WallTest, AHitPastZeroBurstsAndHidesTheNegativeHealthAtOnce)
{
    Start(0.5f);
    wall.AcceptDamage(1);
    EXPECT_EQ(label.Text(), "-0.5");
    EXPECT_FALSE(label.Owner().ActiveSelf());
    EXPECT_TRUE(wall.IsDestructed());
}

TEST_F(WallTest, AWallWithoutHealthBreaksAtItsFirstHit)
{
    Start(0);
    EXPECT_EQ(label.Text(), "0");
    EXPECT_FALSE(wall.IsDestructed());
    wall.AcceptDamage(0.25f);
    EXPECT_TRUE(wall.IsDestructed());
    EXPECT_EQ(destructed, 1);
}

TEST_F(WallTest, TheBurstWallRemovesItselfAfterTheHidingDelay)
{
    for (float delay : {0.0f, 0.5f})
    {
        PlayWorld world;
        Engine::Ref<Engine::SceneObject> burst =
            world.World().Instantiate(*PlayTest::Template("Walls/DestructibleWall"));
        auto& burstWall = *burst->GetComponent<Varnello::DestructibleWall>();
        auto config = std::make_shared<Varnello::DestructibleWallConfig>();
        PlayTest::SetField(*config, "hidePartsDelay", delay);
        PlayTest::SetField(burstWall, "destructibleConfig", config);
        PlayTest::SetField(burstWall, "startHealth", 1.0f);
        world.RunFrames(1);
        burstWall.AcceptDamage(1);
        EXPECT_TRUE(burst) << "still there within the frame of the burst";
        world.RunFrames(1);
        EXPECT_EQ(static_cast<bool>(burst), delay > 0) << "delay " << delay;
        world.RunSeconds(delay + 0.1f);
        EXPECT_FALSE(burst) << "delay " << delay;
    }
}
} // namespace
