// Contract of single tweens: kinds, eases, loops, kills, destroyed targets and time.
#include <gtest/gtest.h>

#include <functional>

#include "TweenTestSupport.h"

using namespace Engine;
using namespace TweenTests;

namespace
{
// The class is empty because TEST_F takes the suite name from it: the tests report as TweenTest
// and share the setup of TweenFixture. Most of them start a tween on Placed(), advance time with
// Run or RunSeconds, and compare the value with the one worked out by hand for that moment.
class TweenTest : public TweenFixture
{
};

// Starts a move of its own object during OnFrame of its first frame.
class FrameStarter : public Component
{
public:
    static void Reflect(TypeBuilder<FrameStarter>& b) { b.Name("TweenTest.FrameStarter").Base<Component>(); }
    void OnFrame() override
    {
        // The handle is inactive before the move and again after it has ended. Without the started
        // flag a second move would begin once the first was over.
        if (!tween.IsActive() && !started)
            tween = Tweens::Move(GetTransform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
        started = true;
    }
    Tween tween;
    bool started = false;
};
} // namespace

// The cases share one object, so each puts it back at the origin before its tween starts.
TEST_F(TweenTest, ReachesTheEndAtItsDurationThroughTheEasedMidpoint)
{
    struct Case
    {
        Ease ease;
        float midpoint; // share of the way at half the duration
    };
    // At half time OutQuad gives 1 - 0.5 * 0.5 = 0.75 and OutCubic 1 - 0.125 = 0.875. OutBack is
    // above 1 because it overshoots: x is about 10.877 on the way to 10, so the eased share must
    // not be clamped to 1.
    const Case cases[] = {
        {Ease::Linear, 0.5f},    {Ease::OutQuad, 0.75f},   {Ease::InQuad, 0.25f},
        {Ease::InOutQuad, 0.5f}, {Ease::OutCubic, 0.875f}, {Ease::OutBack, 1.0876975f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.ease));
        Placed().SetPosition({0, 0, 0});
        // The callback refers to this local, so the tween has to end within the pass.
        int completions = 0;
        Tween tween = Tweens::Move(Placed(), {10, -4, 2}, 1.0f).SetEase(c.ease).OnComplete([&] { ++completions; });
        RunSeconds(0.5f);
        ExpectNear(Placed().Position(), Vector3(10, -4, 2) * c.midpoint, 1e-3f);
        EXPECT_TRUE(tween.IsActive());
        RunSeconds(0.5f);
        // Zero tolerance: the last update must write the target itself, whatever rounding the ease
        // curve brings.
        ExpectNear(Placed().Position(), {10, -4, 2}, 0.0f);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_EQ(completions, 1);
    }
}

// OutQuad has covered 0.75 of the way at half time, so y is 6 of 8. Linear would give 4.
TEST_F(TweenTest, TheDefaultEaseIsOutQuad)
{
    Tweens::MoveY(Placed(), 8.0f, 1.0f);
    RunSeconds(0.5f);
    EXPECT_NEAR(Placed().Position().y, 6.0f, 1e-3f);
}

TEST_F(TweenTest, EachKindWritesItsOwnProperty)
{
    struct Case
    {
        const char* name;
        // Returns the tween so that the loop can set the Linear ease on it before the first
        // update.
        std::function<Tween(Transform&)> start;
        std::function<void(Transform&)> atMidpoint; // Linear, half the duration
        std::function<void(Transform&)> atEnd;
    };
    SceneObject* parent = world.CreateObject("Parent");
    // The offset makes world and local x differ by 100, so a tween that writes in the wrong space
    // cannot pass.
    parent->GetTransform().SetPosition({100, 0, 0});
    object->GetTransform().SetParent(&parent->GetTransform(), false);
    const Case cases[] = {
        {"Move (world)",
         [](Transform& t) {
             return Tweens::Move(t, {104, 2, 0}, 1.0f);
         },
         [](Transform& t) {
             ExpectNear(t.Position(), {102, 1, 0});
         },
         [](Transform& t) {
             // Read in the other space than the one tweened: world x 104 less the parent's 100 is
             // local 4.
             ExpectNear(t.LocalPosition(), {4, 2, 0});
         }},
        {"LocalMove",
         [](Transform& t) {
             return Tweens::LocalMove(t, {4, 2, 0}, 1.0f);
         },
         [](Transform& t) {
             ExpectNear(t.LocalPosition(), {2, 1, 0});
         },
         [](Transform& t) {
             ExpectNear(t.Position(), {104, 2, 0});
         }},
        {"MoveY leaves x and z", [](Transform& t) { return Tweens::MoveY(t, 6.0f, 1.0f); },
         [](Transform& t) {
             // x stays at the parent's 100, and only y has moved.
             ExpectNear(t.Position(), {100, 3, 0});
         },
         [](Transform& t) {
             ExpectNear(t.Position(), {100, 6, 0});
         }},
        {"ScaleUniform", [](Transform& t) { return Tweens::ScaleUniform(t, 3.0f, 1.0f); },
         [](Transform& t) {
             ExpectNear(t.LocalScale(), {2, 2, 2});
         },
         [](Transform& t) {
             ExpectNear(t.LocalScale(), {3, 3, 3});
         }},
        {"Rotate the short way across 0",
         [](Transform& t)
         {
             // The start angle must be set before the tween reads it. From 340 to 20 the short way
             // is 40 degrees through 0, so the midpoint is 0; plain interpolation of the numbers
             // would pass 180 instead.
             t.SetEulerAngles({0, 340, 0});
             return Tweens::Rotate(t, {0, 20, 0}, 1.0f);
         },
         [](Transform& t) { EXPECT_NEAR(Math::DeltaAngle(t.EulerAngles().y, 0.0f), 0.0f, 1e-2f); },
         [](Transform& t) { EXPECT_NEAR(Math::DeltaAngle(t.EulerAngles().y, 20.0f), 0.0f, 1e-2f); }},
        {"Jump: one hop of power 5 peaks halfway",
         [](Transform& t) {
             return Tweens::Jump(t, {110, 0, 0}, 5.0f, 1, 1.0f);
         },
         [](Transform& t) {
             // Halfway along x, from 100 to 110, and at the top of the single hop, so y is the
             // full power of 5.
             ExpectNear(t.Position(), {105, 5, 0});
         },
         [](Transform& t) {
             ExpectNear(t.Position(), {110, 0, 0});
         }},
        {"LocalJump: two hops land halfway",
         [](Transform& t) {
             return Tweens::LocalJump(t, {10, 0, 0}, 5.0f, 2, 1.0f);
         },
         [](Transform& t) {
             // Two hops in 1 s take 0.5 s each, so at half time the first one has just landed and
             // y is 0. A single hop would be at its peak here.
             ExpectNear(t.LocalPosition(), {5, 0, 0});
         },
         [](Transform& t) {
             ExpectNear(t.LocalPosition(), {10, 0, 0});
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Transform& t = Placed();
        // Each case leaves its end values on the shared object. They are reset in local space, so
        // the parent's offset stays in place.
        t.SetLocalPosition({0, 0, 0});
        t.SetLocalRotation(Math::Identity());
        t.SetLocalScale({1, 1, 1});
        c.start(t).SetEase(Ease::Linear);
        RunSeconds(0.5f);
        c.atMidpoint(t);
        RunSeconds(0.5f);
        c.atEnd(t);
    }
}

TEST_F(TweenTest, GenericTweensDriveAnyPropertyThroughItsAccessors)
{
    // The accessors hold references to these locals, which therefore have to outlive the tweens;
    // the 1 s played below brings all three to their end.
    float alpha = 1.0f;
    Vector2 anchored{0, 0};
    Vector3 angles{0, 0, 350};
    Tweens::To([&] { return alpha; }, [&](float value) { alpha = value; }, 0.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::To([&] { return anchored; }, [&](Vector2 value) { anchored = value; }, Vector2(-300, 40), 1.0f)
        .SetEase(Ease::Linear);
    Tweens::ToAngles([&] { return angles; }, [&](Vector3 value) { angles = value; }, Vector3(0, 0, 30), 1.0f)
        .SetEase(Ease::Linear);
    RunSeconds(0.5f);
    EXPECT_NEAR(alpha, 0.5f, 1e-4f);
    EXPECT_NEAR(anchored.x, -150.0f, 1e-3f);
    EXPECT_NEAR(anchored.y, 20.0f, 1e-3f);
    // Half of the 40 degrees from 350 gives 370. Repeat360 accepts that as well as 10, while plain
    // interpolation from 350 to 30 would give 190.
    EXPECT_NEAR(Math::Repeat360(angles.z), 10.0f, 1e-3f); // 350 -> 30 goes forward through 360
    RunSeconds(0.5f);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_EQ(anchored, Vector2(-300, 40));
    // The end is the target as it was passed, 30 and not 390.
    EXPECT_EQ(angles, Vector3(0, 0, 30));
}

TEST_F(TweenTest, RestartLoopsReplayFromTheStartValue)
{
    int completions = 0;
    Tween tween = Tweens::LocalMove(Placed(), {8, 0, 0}, 1.0f)
                      .SetEase(Ease::Linear)
                      .SetLoops(3, LoopType::Restart)
                      .OnComplete([&] { ++completions; });
    RunSeconds(1.25f);
    EXPECT_NEAR(Placed().LocalPosition().x, 2.0f, 1e-3f); // a quarter into the second round
    // 2.75 s in all: three quarters into the third round, so x is 6. Two rounds have ended by now
    // without a completion, since OnComplete belongs to the whole tween.
    RunSeconds(1.5f);
    EXPECT_NEAR(Placed().LocalPosition().x, 6.0f, 1e-3f);
    EXPECT_EQ(completions, 0);
    // The last round ends at 3 s and the value stays at 8 instead of jumping back to the start.
    RunSeconds(0.25f);
    EXPECT_EQ(Placed().LocalPosition().x, 8.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());

    Tween endless = Tweens::LocalMove(Placed(), {0, 0, 0}, 0.5f).SetLoops(-1);
    // 20 s are 40 rounds of 0.5 s, which shows that -1 sets no limit.
    RunSeconds(20.0f);
    EXPECT_TRUE(endless.IsActive());
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndWithoutLeavesTheValue)
{
    for (bool complete : {true, false})
    {
        SCOPED_TRACE(complete);
        Placed().SetPosition({0, 0, 0});
        int completions = 0;
        Tween tween = Tweens::Move(Placed(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
        RunSeconds(0.5f);
        tween.Kill(complete);
        EXPECT_FALSE(tween.IsActive());
        // Completing jumps to the target at 10, and a plain kill leaves the halfway value of 5.
        EXPECT_NEAR(Placed().Position().x, complete ? 10.0f : 5.0f, 1e-4f);
        EXPECT_EQ(completions, complete ? 1 : 0);
        // Goes past the time at which the tween would have ended by itself, so a late write or
        // completion would show.
        RunSeconds(1.0f); // nothing more happens
        EXPECT_NEAR(Placed().Position().x, complete ? 10.0f : 5.0f, 1e-4f);
        EXPECT_EQ(completions, complete ? 1 : 0);
        tween.Kill(true); // harmless once ended
        EXPECT_EQ(completions, complete ? 1 : 0);
    }
}

TEST_F(TweenTest, AHandleOfAnEndedTweenDoesNotReachTheTweenThatReusesItsSlot)
{
    // With zero duration this tween ends at the first update and gives up its slot, which the next
    // tween can then take while the old handle still exists.
    Tween first = Tweens::MoveY(Placed(), 1.0f, 0.0f);
    Run(1);
    EXPECT_FALSE(first.IsActive());
    Tween second = Tweens::MoveY(Placed(), 5.0f, 1.0f).SetEase(Ease::Linear);
    first.Kill(true);
    first.SetEase(Ease::InQuad).SetLoops(-1);
    RunSeconds(0.5f);
    // Linear from 1 to 5 is at 3 after half the time. If the old handle had reached this tween,
    // the kill would have put y at 5, or the InQuad ease at 2.
    EXPECT_NEAR(Placed().Position().y, 3.0f, 1e-4f);
    EXPECT_TRUE(second.IsActive());
}

TEST_F(TweenTest, ATweenOnADestroyedTargetEndsQuietly)
{
    int completions = 0;
    Tween onTransform = Tweens::Move(Placed(), {10, 0, 0}, 1.0f).OnComplete([&] { ++completions; });

    SceneObject* label = world.CreateObject("Label");
    int writesAfterDestroy = 0;
    bool destroyed = false;
    // The accessors say nothing about an object, so label is passed as the last argument to tie
    // the tween's life to it.
    Tween onProperty = Tweens::To([] { return 0.0f; },
                                  [&](float)
                                  {
                                      // Writes up to the destruction are normal; only those after
                                      // it are counted.
                                      if (destroyed)
                                          ++writesAfterDestroy;
                                  },
                                  1.0f, 1.0f, label)
                           .OnComplete([&] { ++completions; });
    RunSeconds(0.25f);

    Object::Destroy(object);
    Object::Destroy(label);
    Run(1); // both go at the end of this frame
    // Set only after the frame has run, because the objects live until its end and the tween may
    // still write during it.
    destroyed = true;
    // Takes both tweens past their natural end at 1 s, so one that had survived would have
    // completed.
    RunSeconds(1.0f);
    EXPECT_FALSE(onTransform.IsActive());
    EXPECT_FALSE(onProperty.IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(writesAfterDestroy, 0);
    onTransform.Kill(true); // still harmless
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(system.ActiveTweenCount(), 0);
}

TEST_F(TweenTest, TimeScaleZeroHoldsScaledTweensButNotUnscaledOnes)
{
    SceneObject* other = world.CreateObject("Hint");
    Tweens::MoveY(Placed(), 10.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::MoveY(other->GetTransform(), 10.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    // Set after both tweens were made: the scale must act on tweens that are already running.
    Time::SetTimeScale(0.0f);
    RunSeconds(0.5f);
    EXPECT_EQ(Placed().Position().y, 0.0f);
    EXPECT_NEAR(other->GetTransform().Position().y, 5.0f, 1e-3f);
    Time::SetTimeScale(0.5f);
    // One second at half speed is 0.5 s for the scaled tween, which reaches 5. The unscaled one
    // has had 1.5 s in all and is done.
    RunSeconds(1.0f);
    EXPECT_NEAR(Placed().Position().y, 5.0f, 1e-3f);
    EXPECT_EQ(other->GetTransform().Position().y, 10.0f);
}

TEST_F(TweenTest, ZeroDurationCompletesAtTheFirstUpdate)
{
    bool completed = false;
    // Waiting for the first update is what lets OnComplete be attached here. If the tween finished
    // inside ScaleUniform, the callback would come too late.
    Tweens::ScaleUniform(Placed(), 0.5f, 0.0f).OnComplete([&] { completed = true; });
    EXPECT_EQ(Placed().LocalScale(), Vector3(1)); // nothing before the tween step
    Run(1);
    EXPECT_EQ(Placed().LocalScale(), Vector3(0.5f));
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsAtThatFramesTweenStep)
{
    auto* starter = object->AddComponent<FrameStarter>();
    Placed().SetPosition({0, 0, 0});
    Run(1); // made in OnFrame: it has existed for no time at this frame's tween step
    EXPECT_TRUE(starter->tween.IsActive());
    // Charging the tween with the whole 0.05 s frame in which it was made would already put x at
    // 0.5.
    EXPECT_EQ(Placed().Position().x, 0.0f);
    RunSeconds(0.5f);
    EXPECT_NEAR(Placed().Position().x, 5.0f, 1e-3f);
    RunSeconds(0.5f);
    EXPECT_EQ(Placed().Position().x, 10.0f);
    EXPECT_FALSE(starter->tween.IsActive());
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweensWhileTheSystemUpdates)
{
    Tween victim = Tweens::MoveY(Placed(), 100.0f, 1.0f);
    // Declared out here because the callback assigns it and the checks read it afterwards.
    Tween follower;
    Tweens::LocalMove(Placed(), {1, 0, 0}, 0.1f)
        .OnComplete(
            [&]
            {
                // This runs in the middle of the system's update, so one tween ends and another is
                // made while the pool is being walked.
                victim.Kill(false);
                follower = Tweens::ScaleUniform(Placed(), 2.0f, 0.1f); // may take the victim's slot
            });
    RunSeconds(0.1f);
    EXPECT_FALSE(victim.IsActive());
    // The follower was made at the end of the 0.1 s move and has its own 0.1 s still ahead.
    EXPECT_TRUE(follower.IsActive());
    RunSeconds(0.2f);
    EXPECT_EQ(Placed().LocalScale(), Vector3(2));
}

TEST_F(TweenTest, PoolsAreSizedUpFrontAndGrowWhenExceeded)
{
    Tweens::SetCapacity(200, 150);
    EXPECT_EQ(system.TweenCapacity(), 200);
    EXPECT_EQ(system.SequenceCapacity(), 150);
    for (int i = 0; i < 250; ++i)
        Tweens::LocalMove(Placed(), {1, 0, 0}, 0.1f);
    EXPECT_EQ(system.ActiveTweenCount(), 250);
    // Only a lower bound: the test does not fix by how much the pool grows beyond the 250 tweens
    // in use.
    EXPECT_GE(system.TweenCapacity(), 250);
    RunSeconds(0.2f);
    EXPECT_EQ(system.ActiveTweenCount(), 0);
}

TEST_F(TweenTest, WithoutATweenSystemTweensReportAnErrorAndHandlesStayHarmless)
{
    // Without the system Move and CreateSequence have nothing to create in, yet they still return
    // handles on which the chained calls must do nothing.
    world.tweens = nullptr;
    LogCapture errors(LogType::Error);
    Tween tween = Tweens::Move(Placed(), {1, 1, 1}, 1.0f).SetEase(Ease::Linear);
    Sequence sequence = Tweens::CreateSequence().Append(tween);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(sequence.IsActive());
    tween.Kill(true);
    sequence.Kill(true);
    // One error for each of the two creating calls. SetEase, Append and Kill on the dead handles
    // add none.
    EXPECT_EQ(errors.messages.size(), 2u);
    EXPECT_NE(errors.messages[0].find("world.tweens"), std::string::npos);
}

TEST_F(TweenTest, BadArgumentsAreReported)
{
    LogCapture errors(LogType::Error);
    bool completed = false;
    Tweens::Move(Placed(), {3, 0, 0}, -1.0f).OnComplete([&] { completed = true; });
    // The getter is an empty std::function, so there is no way to read a start value: the call
    // must log an error and return an inactive handle.
    Tween missing = Tweens::To(
        std::function<float()>(), [](float) {}, 1.0f, 1.0f);
    EXPECT_FALSE(missing.IsActive());
    Run(1);
    EXPECT_TRUE(completed); // a negative duration plays as 0
    EXPECT_EQ(Placed().Position().x, 3.0f);
    // One message per bad call, the negative duration and the empty getter.
    EXPECT_EQ(errors.messages.size(), 2u);
}
