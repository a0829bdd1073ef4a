// The object pool: copies made at start, first in first out reuse, growth when it runs dry.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/game/support/PlayFixture.h"

using PlayTest::PlayWorld;

namespace
{
// Borrows and returns objects and compares them by address, because the order of reuse is part of
// what the pool promises. Objects stay under their container whether lent or idle, so the child
// count tells how many exist and the active state tells which are out.
constexpr ObjectPool::PolledObjectType Bullet = ObjectPool::PolledObjectType::CommonBullet;

// Looked up by name, so the pool has to keep naming the container this way.
Engine::SceneObject& Container(PlayWorld& play)
{
    return *play.Pooler().Owner().FindChild("CommonBulletPool");
}

TEST(PoolTest, StartCopiesWaitInactiveUnderTheirContainerAndAreLentInOrder)
{
    PlayWorld play{3};
    Engine::SceneObject& container = Container(play);
    ASSERT_EQ(container.ChildCount(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(container.Child(i)->ActiveSelf());
    EXPECT_EQ(container.GetTransform().LocalPosition(), Engine::Vector3(0, 0, 0));

    for (size_t i = 0; i < 3; ++i)
    {
        Engine::SceneObject* lent = play.Pooler().GetObject(Bullet);
        // Making copies queues them in child order, so the first request gets child 0.
        EXPECT_EQ(lent, container.Child(i)) << "the one idle longest comes first";
        EXPECT_TRUE(lent->ActiveSelf());
    }
    EXPECT_EQ(container.ChildCount(), 3u);
}

TEST(PoolTest, AnEmptyPoolGrowsAndThenReusesInTheOrderOfReturn)
{
    PlayWorld play{0};
    Engine::SceneObject& container = Container(play);
    EXPECT_EQ(container.ChildCount(), 0u);
    Engine::SceneObject* a = play.Pooler().GetObject(Bullet);
    Engine::SceneObject* b = play.Pooler().GetObject(Bullet);
    Engine::SceneObject* c = play.Pooler().GetObject(Bullet);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
    EXPECT_EQ(container.ChildCount(), 3u);
    EXPECT_EQ(a->Parent(), &container);
    EXPECT_EQ(play.Pooler().LentCount(Bullet), 3);

    for (Engine::SceneObject* returned : {a, b, c})
    {
        play.Pooler().DestroyObject(returned);
        EXPECT_FALSE(returned->ActiveSelf());
    }
    EXPECT_EQ(play.Pooler().LentCount(Bullet), 0);
    // Returned as a, b, c and lent again in that order; a last in, first out pool would give c
    // first.
    EXPECT_EQ(play.Pooler().GetObject(Bullet), a);
    EXPECT_EQ(play.Pooler().GetObject(Bullet), b);
    EXPECT_EQ(play.Pooler().GetObject(Bullet), c);
    EXPECT_EQ(container.ChildCount(), 3u) << "reuse makes nothing new";
    EXPECT_NE(play.Pooler().GetObject(Bullet), nullptr);
    EXPECT_EQ(container.ChildCount(), 4u) << "all out: it grows again";
}

TEST(PoolTest, ReturningSomethingThatIsNotPooledFailsAndLeavesThePoolAlone)
{
    PlayWorld play{1};
    Engine::SceneObject* stranger = play.World().CreateObject("Stranger");
    // The refusal must come before any change, so the stranger stays active and the single copy is
    // still next in line.
    EXPECT_THROW(play.Pooler().DestroyObject(stranger), std::invalid_argument);
    EXPECT_TRUE(stranger->ActiveSelf());
    EXPECT_EQ(play.Pooler().GetObject(Bullet), Container(play).Child(0));
    EXPECT_EQ(Container(play).ChildCount(), 1u);
}
} // namespace
