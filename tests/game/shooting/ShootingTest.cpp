// The shooting controller: one bullet per delay while shooting, the block noticed before a
// wait, a single firing routine, the scatter of each shot, and the weapon that drops.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/shooting/MuzzleFlash.h"
#include "tests/game/support/PlayFixture.h"

using PlayTest::PlayWorld;

namespace
{
constexpr float Delay = 0.5f;

// The bullets that the pool has lent out (none comes back: they live long and hit nothing).
std::vector<Varnello::CommonBullet*> LentBullets(PlayWorld& play)
{
    std::vector<Varnello::CommonBullet*> bullets;
    Engine::SceneObject* container = play.Pooler().Owner().FindChild("CommonBulletPool");
    for (size_t i = 0; container && i < container->ChildCount(); ++i)
        if (container->Child(i)->ActiveSelf())
            bullets.push_back(container->Child(i)->GetComponent<Varnello::CommonBullet>());
    return bullets;
}

struct ShootingTest : ::testing::Test
{
    PlayWorld play;
    Varnello::LevelData level = play.MakeLevel();
    Varnello::Character& character =
        play.MakeCharacter(level, {}, PlayTest::MakeWeaponConfig(Delay, 0, PlayTest::MakeBulletConfig(10, 1, 30)));
    Varnello::CharacterShootingController& shooting = *character.ShootingController();

    void SetUp() override
    {
        character.Run();
        play.RunFrames(2);
    }
    // Runs until `seconds` of game time have passed since `from`, recording when bullets leave.
    std::vector<double> RunRecordingShots(double from, double seconds)
    {
        std::vector<double> shots;
        size_t count = LentBullets(play).size();
        while (Engine::Time::GameTime() < from + seconds - 1e-6)
        {
            play.RunFrames(1);
            for (size_t now = LentBullets(play).size(); count < now; ++count)
                shots.push_back(Engine::Time::GameTime() - from);
        }
        return shots;
    }
};

TEST_F(ShootingTest, HoldingForTwoAndAHalfDelaysFiresTwoBulletsAlongTheFacing)
{
    double start = Engine::Time::GameTime();
    character.ChangeShootingState(Varnello::ShootingState::Shooting);
    std::vector<double> shots = RunRecordingShots(start, 2.5 * Delay);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NEAR(shots[0], Delay, PlayWorld::FrameTime + 1e-4);
    EXPECT_NEAR(shots[1], 2 * Delay, PlayWorld::FrameTime + 1e-4);

    // With no scatter every bullet flies exactly along the facing.
    Engine::Vector3 facing = shooting.CacheTransform().Forward();
    for (Varnello::CommonBullet* bullet : LentBullets(play))
        PlayTest::ExpectNear(glm::normalize(bullet->CacheBody()->Velocity()), facing, 1e-5f);

    character.ChangeShootingState(Varnello::ShootingState::No);
    EXPECT_TRUE(RunRecordingShots(Engine::Time::GameTime(), 3 * Delay).empty()) << "the release stopped the firing";
    EXPECT_FALSE(shooting.IsShooting());
}

// A frame longer than the delay fires a shot for every delay it holds, each placed where its
// bullet would have been by the frame's end: as far along its flight as it came late.
TEST_F(ShootingTest, ALongFrameFiresEveryShotItHoldsEachAlongItsFlight)
{
    shooting.StartShooting();
    play.RunFrames(1, 2.6f * Delay); // shots fell due 1.6 and 0.6 delays before the frame's end
    std::vector<Varnello::CommonBullet*> bullets = LentBullets(play);
    ASSERT_EQ(bullets.size(), 2u);
    const Engine::Vector3 muzzle = shooting.Weapon()->GetShootPoint();
    const float speed = 10 * 45 * Engine::Time::FixedDeltaTime;
    std::vector<float> ahead;
    for (Varnello::CommonBullet* bullet : bullets)
        ahead.push_back(glm::dot(bullet->CacheTransform().Position() - muzzle, shooting.CacheTransform().Forward()));
    std::sort(ahead.begin(), ahead.end());
    EXPECT_NEAR(ahead[1] - ahead[0], speed * Delay, 1e-3f);
    // The hand's animation moves the muzzle a little after the shots, later in the frame.
    EXPECT_NEAR(ahead[0], speed * 0.6f * Delay, 0.25f);
}

TEST_F(ShootingTest, ABlockDuringAWaitLetsThatShotGoAndThenEndsTheFiring)
{
    double start = Engine::Time::GameTime();
    shooting.StartShooting();
    play.RunSeconds(Delay / 2);
    shooting.SwitchBlockShooting(true);
    EXPECT_EQ(RunRecordingShots(start, 4 * Delay).size(), 1u);
    EXPECT_TRUE(shooting.IsShooting()) << "a routine ended by the block leaves the flag alone";

    shooting.StopShooting();
    EXPECT_FALSE(shooting.IsShooting());
    shooting.SwitchBlockShooting(false);
    shooting.StartShooting();
    EXPECT_EQ(RunRecordingShots(Engine::Time::GameTime(), 1.5 * Delay).size(), 1u) << "unblocked, it fires again";
}

TEST_F(ShootingTest, StartingTwiceLeavesOneRoutineThatOneStopEnds)
{
    double start = Engine::Time::GameTime();
    shooting.StartShooting();
    play.RunSeconds(Delay / 2);
    shooting.StartShooting(); // starts the wait anew
    std::vector<double> shots = RunRecordingShots(start, 3 * Delay);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NEAR(shots[0], 1.5 * Delay, PlayWorld::FrameTime + 1e-4);
    EXPECT_NEAR(shots[1], 2.5 * Delay, PlayWorld::FrameTime + 1e-4);

    shooting.StopShooting();
    EXPECT_TRUE(RunRecordingShots(Engine::Time::GameTime(), 3 * Delay).empty());
    shooting.StopShooting(); // a second stop only clears the flag
    EXPECT_FALSE(shooting.IsShooting());
}

// Each shot flashes at the muzzle for a moment; its bullet points along its flight and draws a
// trail behind it that grows with the way flown, up to its length.
TEST_F(ShootingTest, AShotFlashesAtTheMuzzleAndItsBulletPointsAlongItsFlightWithATrail)
{
    auto* flash = shooting.Weapon()->Owner().GetComponentInChildren<Varnello::MuzzleFlash>();
    ASSERT_NE(flash, nullptr);
    EXPECT_FALSE(flash->IsShowing());
    EXPECT_EQ(flash->GetTransform().LocalScale(), Engine::Vector3(0)) << "idle, it draws nothing";

    // A turned character fires along its own facing, off the world's axes.
    character.CacheTransform().SetEulerAngles({0, 30, 0});
    shooting.StartShooting();
    while (LentBullets(play).empty())
        play.RunFrames(1);
    EXPECT_TRUE(flash->IsShowing());
    EXPECT_GT(flash->GetTransform().LocalScale().x, 0.0f);
    Varnello::CommonBullet& bullet = *LentBullets(play).front();
    Engine::Vector3 flight = glm::normalize(bullet.CacheBody()->Velocity());
    // The body's long axis (its local up) and the bullet's forward both lie along the flight.
    Engine::SceneObject* body = bullet.Owner().FindChild("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_GT(glm::dot(body->GetTransform().Up(), flight), 0.9999f);
    EXPECT_GT(glm::dot(bullet.CacheTransform().Forward(), flight), 0.9999f);

    auto trail = PlayTest::GetField<Engine::Ref<Engine::MeshRenderer>>(bullet, "trail");
    float longest = PlayTest::GetField<float>(bullet, "trailLength");
    ASSERT_TRUE(trail);
    ASSERT_GT(longest, 0.0f);
    Engine::Vector3 muzzle = shooting.Weapon()->GetShootPoint();
    bool grew = false;
    for (int frame = 0; frame < 40; ++frame)
    {
        play.RunFrames(1);
        float flown = glm::distance(bullet.CacheTransform().Position(), muzzle);
        EXPECT_NEAR(bullet.TrailLength(), std::min(longest, flown), 0.2f) << "frame " << frame;
        EXPECT_LE(bullet.TrailLength(), longest);
        // It stands behind the bullet, reaching back along the flight.
        Engine::Vector3 middle = trail->GetTransform().Position();
        PlayTest::ExpectNear(middle, bullet.CacheTransform().Position() - flight * (bullet.TrailLength() * 0.5f),
                             1e-3f);
        grew = grew || (bullet.TrailLength() > 0 && bullet.TrailLength() < longest);
    }
    EXPECT_TRUE(grew) << "it grew out of the muzzle";
    EXPECT_EQ(bullet.TrailLength(), longest);
    EXPECT_FALSE(flash->IsShowing()) << "the flash is over long before the next shot";
    EXPECT_EQ(flash->GetTransform().LocalScale(), Engine::Vector3(0));
}

TEST_F(ShootingTest, TheDroppedWeaponKeepsItsPlaceInTheLevelAndFalls)
{
    Varnello::WeaponBase* weapon = shooting.Weapon();
    ASSERT_NE(weapon, nullptr);
    Engine::Vector3 held = weapon->GetTransform().Position();
    shooting.DropWeapon();
    PlayTest::ExpectNear(weapon->GetTransform().Position(), held, 1e-5f);
    EXPECT_EQ(weapon->Owner().Parent(), &play.LevelRoot()) << "it no longer follows the hand";
    ASSERT_NE(weapon->Owner().GetComponent<Engine::Rigidbody>(), nullptr);

    play.RunSeconds(0.5f);
    EXPECT_LT(weapon->GetTransform().Position().y, held.y - 0.5f);
}

TEST_F(ShootingTest, ASecondWeaponReplacesTheOneInTheHand)
{
    Engine::Ref<Varnello::WeaponBase> first(shooting.Weapon());
    Engine::Transform* hand = first->GetTransform().Parent();
    shooting.CreateWeapon();
    play.RunSeconds(0.05f);
    EXPECT_FALSE(first) << "the old weapon is gone";
    ASSERT_NE(shooting.Weapon(), nullptr);
    EXPECT_EQ(hand->Owner().ChildCount(), 1u);
}

// `original` turned by a about the world x axis, then by b about the world y axis.
Engine::Vector3 Turned(Engine::Vector3 original, float a, float b)
{
    return Engine::Math::Euler(0, b, 0) * (Engine::Math::Euler(a, 0, 0) * original);
}

TEST(ScatterTest, EachShotTurnsTheFacingByTwoDrawsAboutXThenY)
{
    PlayTest::ExpectNear(Turned({0, 0, 1}, 0, 90), {1, 0, 0}, 1e-6f);

    const Engine::Vector3 facings[] = {{0, 0, 1}, {1, 0, 0}, {0.6f, 0, -0.8f}};
    for (Engine::Vector3 facing : facings)
    {
        EXPECT_EQ(Varnello::CharacterShootingController::GetScatterDirection(facing, 0), facing)
            << "no scatter, no deviation";
        for (float scatter : {2.5f, 45.0f, 180.0f})
            for (uint64_t seed : {1u, 2u, 3u})
            {
                Engine::Random::InitState(seed);
                float a = Engine::Random::Range(-scatter, scatter);
                float b = Engine::Random::Range(-scatter, scatter);
                Engine::Random::InitState(seed);
                Engine::Vector3 shot = Varnello::CharacterShootingController::GetScatterDirection(facing, scatter);
                PlayTest::ExpectNear(shot, Turned(facing, a, b), 1e-5f);
            }
    }
}
} // namespace
