// The bullets: the launch velocity, the life time in game time, and what a hit does.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/shooting/ImpactSparks.h"
#include "game/walls/DestructibleWall.h"
#include "tests/game/support/PlayFixture.h"

using PlayTest::PlayWorld;

namespace
{
struct BulletTest : ::testing::Test
{
    PlayWorld play{0};

    void SetUp() override { play.RunFrames(1); }
    Varnello::CommonBullet& Take(float flySpeed, float damage, float lifeTime, Engine::Vector3 at = {0, 1, 0})
    {
        auto& bullet = *play.Pooler()
                            .GetObject(ObjectPool::PolledObjectType::CommonBullet)
                            ->GetComponent<Varnello::CommonBullet>();
        bullet.CacheTransform().SetPosition(at);
        bullet.Init(*PlayTest::MakeBulletConfig(flySpeed, damage, lifeTime));
        return bullet;
    }
};

// The rule Fly launches by: the direction without its vertical part, not normalised, times the
// fly speed, the multiplier 45 and the physics step.
TEST_F(BulletTest, TheLaunchVelocityDropsTheVerticalPartWithoutNormalising)
{
    struct Case
    {
        Engine::Vector3 direction;
        float flySpeed;
        float step;
        Engine::Vector3 expected;
    };
    const Case cases[] = {
        {{0, 0, 1}, 10, 0.02f, {0, 0, 9}},    {{0.6f, 0.8f, 0}, 10, 0.02f, {5.4f, 0, 0}},
        {{0, -1, 0}, 10, 0.02f, {0, 0, 0}},   {{2, 0, 0}, 1, 0.02f, {1.8f, 0, 0}},
        {{0, 0, 1}, 10, 0.01f, {0, 0, 4.5f}},
    };
    for (const Case& c : cases)
    {
        Varnello::CommonBullet& bullet = Take(c.flySpeed, 1, 5);
        PlayTest::ExpectNear(bullet.LaunchVelocity(c.direction, c.step), c.expected, 1e-5f);
        bullet.Fly(c.direction);
        PlayTest::ExpectNear(bullet.CacheBody()->Velocity(),
                             bullet.LaunchVelocity(c.direction, Engine::Time::FixedDeltaTime), 1e-5f);
        bullet.Init(c.flySpeed, 1, 0); // back to the pool at the next frame
        play.RunFrames(1);
    }
}

TEST_F(BulletTest, FlyLaunchesByTheVelocityRuleWithTheRotationFrozen)
{
    Varnello::CommonBullet& bullet = Take(10, 1, 5);
    bullet.Fly({0.6f, 0.8f, 0});
    PlayTest::ExpectNear(bullet.CacheBody()->Velocity(), {5.4f, 0, 0}, 1e-5f);
    EXPECT_TRUE(bullet.CacheBody()->FreezeRotation());
    play.RunSeconds(0.5f);
    PlayTest::ExpectNear(bullet.CacheBody()->Velocity(), {5.4f, 0, 0}, 1e-4f);
    EXPECT_NEAR(bullet.CacheTransform().Position().x, 2.7f, 0.1f);
}

TEST_F(BulletTest, ALifeTimeOfZeroReturnsTheBulletInsideFly)
{
    Varnello::CommonBullet& bullet = Take(10, 1, 0);
    bullet.Fly({0, 0, 1});
    EXPECT_FALSE(bullet.Owner().ActiveSelf());
    EXPECT_EQ(play.Pooler().GetObject(ObjectPool::PolledObjectType::CommonBullet), &bullet.Owner())
        << "it is back in the pool";
}

TEST_F(BulletTest, TheLifeTimeCountsScaledGameTime)
{
    Engine::Time::SetTimeScale(0.1f);
    play.RunFrames(1); // the launch adds the frame time of the frame it happens in
    Varnello::CommonBullet& bullet = Take(10, 1, 1);
    bullet.Fly({0, 0, 1});
    int frames = 0;
    while (bullet.Owner().ActiveSelf() && frames < 2000)
    {
        play.RunFrames(1);
        ++frames;
    }
    EXPECT_NEAR(frames * PlayWorld::FrameTime, 10.0f, 2 * PlayWorld::FrameTime) << "about 10 s of real time";
}

// A bullet launched late moves on along its flight by what it would have flown, its life time
// counting those seconds, and stops short of what it would have met on the way, which it then
// hits in the next step.
TEST_F(BulletTest, ABulletThatCatchesUpStopsShortOfWhatItWouldHaveMet)
{
    // 10 × 45 × 0.02 = 9 units a second along +z.
    Varnello::CommonBullet& free = Take(10, 1, 30, {0, 1, 0});
    free.Fly({0, 0, 1});
    const float lived = free.LivedTime();
    free.CatchUp(0.5f);
    PlayTest::ExpectNear(free.CacheTransform().Position(), {0, 1, 4.5f}, 1e-4f);
    EXPECT_NEAR(free.LivedTime(), lived + 0.5f, 1e-6f);
    free.CatchUp(40.0f);
    EXPECT_FALSE(free.Owner().ActiveSelf()) << "past its life time it goes back to the pool";

    Engine::SceneObject* wall = play.World().Instantiate(*PlayTest::Template("Walls/DestructibleWall"));
    wall->GetTransform().SetPosition({6, 0, 10});
    play.RunFrames(1);
    auto* destructible = wall->GetComponent<Varnello::DestructibleWall>();
    const float health = destructible->CurrentHealth();
    Varnello::CommonBullet& blocked = Take(10, 2, 30, {6, 1, 5});
    blocked.Fly({0, 0, 1});
    blocked.CatchUp(2.0f); // 18 units: through the wall, whose near face stands at z = 9.2
    const float z = blocked.CacheTransform().Position().z;
    EXPECT_LT(z, 9.2f - 0.13f);
    EXPECT_GT(z, 9.2f - 0.13f - 0.05f);
    play.RunFrames(2);
    EXPECT_EQ(destructible->CurrentHealth(), health - 2) << "the next step brought the hit";
}

// A bullet flies into a target standing across its way.
TEST(BulletHitTest, AHitOnSomethingThatTakesDamageReturnsTheBulletInTheSameContact)
{
    enum class Target
    {
        DestructibleWall,
        KillingWall,
        PlainBox
    };
    for (Target target : {Target::DestructibleWall, Target::KillingWall, Target::PlainBox})
    {
        PlayWorld play{0};
        Engine::SceneObject* wall = nullptr;
        if (target == Target::PlainBox)
        {
            wall = play.World().CreateObject("Box");
            wall->AddComponent<Engine::BoxCollider>()->SetSize({6, 4, 1});
        }
        else
        {
            wall = play.World().Instantiate(*PlayTest::Template(
                target == Target::DestructibleWall ? "Walls/DestructibleWall" : "Walls/KillingWall"));
        }
        wall->GetTransform().SetPosition({0, 0, 10});
        play.RunFrames(1);
        auto* destructible = wall->GetComponent<Varnello::DestructibleWall>();
        float health = destructible ? destructible->CurrentHealth() : 0;

        auto& bullet = *play.Pooler()
                            .GetObject(ObjectPool::PolledObjectType::CommonBullet)
                            ->GetComponent<Varnello::CommonBullet>();
        bullet.CacheTransform().SetPosition({0, 1, 5});
        bullet.Init(*PlayTest::MakeBulletConfig(10, 2.5f, 30));
        bullet.Fly({0, 0, 1});
        bool hit = false;
        for (int frame = 0; frame < 120 && !hit; ++frame)
        {
            play.RunFrames(1);
            hit = bullet.CacheTransform().Position().z > 9 && bullet.CacheBody()->Velocity().z < 8.9f;
            if (destructible && destructible->CurrentHealth() != health)
            {
                hit = true;
                EXPECT_FALSE(bullet.Owner().ActiveSelf()) << "returned in the contact that hurt the wall";
                EXPECT_EQ(destructible->CurrentHealth(), health - 2.5f);
            }
            if (!bullet.Owner().ActiveSelf())
                hit = true;
        }
        ASSERT_TRUE(hit) << static_cast<int>(target);
        bool consumed = target != Target::PlainBox;
        EXPECT_EQ(bullet.Owner().ActiveSelf(), !consumed) << static_cast<int>(target);
        play.RunSeconds(1.0f);
        EXPECT_EQ(bullet.Owner().ActiveSelf(), !consumed) << "a hit without damage leaves the bullet to its life time";
    }
}

// A hit on anything that takes damage sprays sparks from where the bullet struck, out of the
// struck face, and they go back to their pool once they have flown; a plain box sparks nothing.
TEST(BulletHitTest, AHitOnSomethingThatTakesDamageSparksOutOfTheStruckFace)
{
    for (const char* target : {"Walls/DestructibleWall", "Walls/KillingWall", ""})
    {
        SCOPED_TRACE(*target ? target : "plain box");
        PlayWorld play{0, 1.0f, 2};
        Engine::SceneObject* wall = nullptr;
        if (*target)
        {
            wall = play.World().Instantiate(*PlayTest::Template(target));
        }
        else
        {
            wall = play.World().CreateObject("Box");
            wall->AddComponent<Engine::BoxCollider>()->SetSize({6, 4, 1.6f});
        }
        wall->GetTransform().SetPosition({0, 1, 10});
        play.RunFrames(1);
        const float face = 10 - 0.8f; // every target is 1.6 deep

        auto& bullet = *play.Pooler()
                            .GetObject(ObjectPool::PolledObjectType::CommonBullet)
                            ->GetComponent<Varnello::CommonBullet>();
        bullet.CacheTransform().SetPosition({0.5f, 1.2f, 5});
        bullet.Init(*PlayTest::MakeBulletConfig(10, 1, 2));
        bullet.Fly({0, 0, 1});
        while (bullet.Owner().ActiveSelf() && play.Pooler().LentCount(ObjectPool::PolledObjectType::ImpactSparks) == 0)
            play.RunFrames(1);
        if (!*target)
        {
            EXPECT_EQ(play.Pooler().LentCount(ObjectPool::PolledObjectType::ImpactSparks), 0);
            continue;
        }
        ASSERT_EQ(play.Pooler().LentCount(ObjectPool::PolledObjectType::ImpactSparks), 1);
        auto* sparks = play.World().FindFirstObjectOfType<Varnello::ImpactSparks>();
        ASSERT_NE(sparks, nullptr);
        Engine::Vector3 point = sparks->GetTransform().Position();
        PlayTest::ExpectNear(point, {0.5f, 1.2f, face}, 0.2f);

        auto pieces = PlayTest::GetField<std::vector<Engine::Ref<Engine::MeshRenderer>>>(*sparks, "pieces");
        float reach = PlayTest::GetField<float>(*sparks, "distance") + PlayTest::GetField<float>(*sparks, "rise");
        float seconds = PlayTest::GetField<float>(*sparks, "seconds");
        ASSERT_FALSE(pieces.empty());
        float farthest = 0;
        for (double until = Engine::Time::GameTime() + seconds * 0.9; Engine::Time::GameTime() < until;)
        {
            play.RunFrames(1);
            for (const auto& piece : pieces)
            {
                Engine::Vector3 at = piece->GetTransform().Position();
                EXPECT_LE(at.z, face + 1e-3f) << "on the side the bullet came from";
                EXPECT_LE(glm::distance(at, point), reach + 1e-3f);
                farthest = std::max(farthest, glm::distance(at, point));
            }
        }
        EXPECT_GT(farthest, reach * 0.3f) << "the pieces flew";
        play.RunSeconds(seconds * 0.1f + 2 * PlayWorld::FrameTime);
        EXPECT_EQ(play.Pooler().LentCount(ObjectPool::PolledObjectType::ImpactSparks), 0) << "back in the pool";
        EXPECT_FALSE(sparks->IsPlaying());
    }
}
} // namespace
