// Contract of sequences: the timeline of append, join and intervals, callbacks, loops and kills.
#include <gtest/gtest.h>

#include "TweenTestSupport.h"

using namespace Engine;
using namespace TweenTests;

namespace
{
// Each test builds one or more timelines, advances them with Run or RunSeconds, then reads the
// transforms and the journal, where callbacks leave their names through Note. The second object
// lets a test watch a joined, later or unscaled member separately from the one on Placed().
class SequenceTest : public TweenFixture
{
protected:
    SequenceTest()
    {
        other = world.CreateObject("Symbol");
        Placed().SetPosition({0, 0, 0});
    }

    SceneObject* other = nullptr;
};
} // namespace

// The joined scale shares the first move's slot, so the length is 1 + 0.5 + 0.5 = 2 s and not 3 s.
TEST_F(SequenceTest, JoinStartsTogetherAndIntervalsDelay)
{
    // 0..1: move and (joined) scale; 1..1.5: pause; 1.5..2: second move; then a callback.
    Sequence sequence = Tweens::CreateSequence()
                            .Append(Tweens::LocalMove(Placed(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear))
                            .Join(Tweens::ScaleUniform(other->GetTransform(), 3.0f, 1.0f).SetEase(Ease::Linear))
                            .AppendInterval(0.5f)
                            .Append(Tweens::LocalMove(Placed(), {10, 4, 0}, 0.5f).SetEase(Ease::Linear))
                            .AppendCallback([this] { Note("callback"); });
    EXPECT_FLOAT_EQ(sequence.Duration(), 2.0f);

    RunSeconds(0.5f);
    ExpectNear(Placed().LocalPosition(), {5, 0, 0}, 1e-3f);
    ExpectNear(other->GetTransform().LocalScale(), Vector3(2), 1e-3f);
    RunSeconds(0.75f); // 1.25: in the pause
    // Zero tolerance: a finished member must land exactly on its target and hold it through the
    // pause.
    ExpectNear(Placed().LocalPosition(), {10, 0, 0}, 0.0f);
    ExpectNear(other->GetTransform().LocalScale(), Vector3(3), 0.0f);
    RunSeconds(0.5f); // 1.75: halfway through the second move
    ExpectNear(Placed().LocalPosition(), {10, 2, 0}, 1e-3f);
    // The callback sits at 2.0, behind the second move, so nothing may be noted at 1.75.
    EXPECT_TRUE(journal.empty());
    RunSeconds(0.25f);
    ExpectNear(Placed().LocalPosition(), {10, 4, 0}, 0.0f);
    EXPECT_EQ(journal, std::vector<std::string>{"callback"});
    EXPECT_FALSE(sequence.IsActive());
}

// The second move runs from 6 to 10 and is at 8 halfway. Had it read its start when it was
// created, it would run from 2 and be at 6.
TEST_F(SequenceTest, MembersReadTheirStartWhenTheirSlotBegins)
{
    Placed().SetLocalPosition({2, 0, 0});
    Tweens::CreateSequence()
        .Append(Tweens::LocalMove(Placed(), {6, 0, 0}, 1.0f).SetEase(Ease::Linear))
        .Append(Tweens::LocalMove(Placed(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear));
    RunSeconds(1.5f);
    EXPECT_NEAR(Placed().LocalPosition().x, 8.0f, 1e-3f); // from 6, not from 2
}

TEST_F(SequenceTest, CallbacksAndCompletionsRunInTimelineOrder)
{
    auto note = [this](const char* name) { return [this, name] { Note(name); }; };
    // On the timeline the instant step and the first callback sit at 0, the joined scale ends at
    // 0.1, and the move and the second callback are due at 0.2. The scale is therefore noted
    // before the move although it is added after it.
    Tweens::CreateSequence()
        .Append(Tweens::ScaleUniform(Placed(), 0.5f, 0.0f).OnComplete(note("instant step")))
        .AppendCallback(note("first callback"))
        .Append(Tweens::LocalMove(Placed(), {1, 0, 0}, 0.2f).OnComplete(note("move")))
        .Join(Tweens::ScaleUniform(Placed(), 1.0f, 0.1f).OnComplete(note("joined scale")))
        .AppendCallback(note("second callback"))
        .OnComplete(note("sequence"));
    // One frame is 0.05 s, which reaches the entries at time 0 but not the end of the joined scale
    // at 0.1.
    Run(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"instant step", "first callback"}));
    Run(20); // one long frame would run the rest in the same order
    EXPECT_EQ(journal, (std::vector<std::string>{"instant step", "first callback", "joined scale", "move",
                                                 "second callback", "sequence"}));
}

// The move goes from 3 to -5, so halfway through any round it is at 3 - 4 = -1. If the restart
// took its start from where the last round ended, x would stay at -5.
TEST_F(SequenceTest, ARestartLoopReplaysFromTheStateOfTheFirstRound)
{
    Placed().SetLocalPosition({3, 0, 0});
    int rounds = 0;
    Sequence sequence = Tweens::CreateSequence()
                            .Append(Tweens::LocalMove(Placed(), {-5, 0, 0}, 1.0f).SetEase(Ease::Linear))
                            .Append(Tweens::ScaleUniform(other->GetTransform(), 4.0f, 1.0f).SetEase(Ease::Linear))
                            .AppendCallback([&] { ++rounds; })
                            .SetLoops(-1, LoopType::Restart);
    RunSeconds(2.0f);
    EXPECT_EQ(rounds, 1);
    RunSeconds(0.5f);
    // Half into the first move again, from x0 = 3 (not from where the round left it), and the
    // scale, whose slot comes later, is back at its start meanwhile.
    EXPECT_NEAR(Placed().LocalPosition().x, -1.0f, 1e-3f);
    // The first round left the scale at 4. Reading 1 here shows that the restart rewinds later
    // members at once, without waiting for their slots.
    ExpectNear(other->GetTransform().LocalScale(), Vector3(1), 0.0f);
    // 2 + 0.5 + 7.5 = 10 s, which is five rounds of 2 s.
    RunSeconds(7.5f);
    EXPECT_EQ(rounds, 5);
    EXPECT_TRUE(sequence.IsActive());
}

TEST_F(SequenceTest, AHalfTurnSpinKeepsTurningTheSameWay)
{
    // Two half turns about z make one full turn per round, always in the positive direction.
    Tweens::CreateSequence()
        .Append(Tweens::Rotate(Placed(), {0, 0, 180}, 0.25f).SetEase(Ease::Linear))
        .Append(Tweens::Rotate(Placed(), {0, 0, 360}, 0.25f).SetEase(Ease::Linear))
        .SetLoops(-1);
    float previous = 0.0f;
    float turned = 0.0f;
    for (int frame = 0; frame < 40; ++frame) // 2 s at 0.05 s: four turns
    {
        Run(1);
        float angle = Placed().EulerAngles().z;
        // The signed difference bridges the wrap at 360: from 324 to 0 counts as +36, not -324. A
        // turn in the wrong direction would show as a negative step.
        float step = Math::DeltaAngle(previous, angle);
        // ASSERT leaves the test at the first wrong frame, as the following steps are measured
        // from this angle.
        ASSERT_NEAR(step, 36.0f, 1e-2f) << "frame " << frame;
        turned += step;
        previous = angle;
    }
    EXPECT_NEAR(turned, 4 * 360.0f, 0.1f);
}

TEST_F(SequenceTest, KillWithCompletePlaysTheRestOfTheRoundAtOnce)
{
    for (bool complete : {true, false})
    {
        SCOPED_TRACE(complete);
        // Both passes share the object and the journal, so what the first one left must be cleared
        // before the second.
        journal.clear();
        Placed().SetLocalPosition({0, 0, 0});
        Placed().SetLocalScale(Vector3(1));
        // The loop is endless, so completing can only mean finishing the current round.
        Sequence sequence =
            Tweens::CreateSequence()
                .Append(Tweens::LocalMove(Placed(), {4, 0, 0}, 1.0f).SetEase(Ease::Linear))
                .AppendCallback([this] { Note("callback"); })
                .Append(Tweens::ScaleUniform(Placed(), 2.0f, 1.0f).OnComplete([this] { Note("scale"); }))
                .SetLoops(-1)
                .OnComplete([this] { Note("sequence"); });
        // Halfway through the move: x is 2, and neither the callback nor the scale has been
        // reached.
        RunSeconds(0.5f);
        sequence.Kill(complete);
        EXPECT_FALSE(sequence.IsActive());
        if (complete)
        {
            ExpectNear(Placed().LocalPosition(), {4, 0, 0}, 0.0f);
            ExpectNear(Placed().LocalScale(), Vector3(2), 0.0f);
            // The skipped entries run once each in timeline order, and the sequence's own
            // completion comes last.
            EXPECT_EQ(journal, (std::vector<std::string>{"callback", "scale", "sequence"}));
        }
        else
        {
            ExpectNear(Placed().LocalPosition(), {2, 0, 0}, 1e-3f);
            ExpectNear(Placed().LocalScale(), Vector3(1), 0.0f);
            EXPECT_TRUE(journal.empty());
        }
        // Another second would reach the callback at 1.0 if the sequence were still playing. The
        // zero count shows that its members ended with it.
        RunSeconds(1.0f);
        EXPECT_EQ(system.ActiveTweenCount(), 0);
    }
}

// Both members lose their target halfway through their slot. The callback does not touch that
// target, yet it must not run either, though the 1.5 s played go past its place at 1.0.
TEST_F(SequenceTest, ASequenceWhoseTargetsAreDestroyedEndsWithoutItsCallbacks)
{
    Tweens::CreateSequence()
        .Append(Tweens::LocalMove(Placed(), {4, 0, 0}, 1.0f))
        .Join(Tweens::ScaleUniform(Placed(), 0.0f, 1.0f))
        .AppendCallback([this] { Note("callback"); })
        .OnComplete([this] { Note("sequence"); });
    RunSeconds(0.5f);
    Object::Destroy(object);
    RunSeconds(1.0f);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(system.ActiveSequenceCount(), 0);
    EXPECT_EQ(system.ActiveTweenCount(), 0);
}

TEST_F(SequenceTest, ACallbackMayKillItsOwnSequence)
{
    // The handle is declared ahead of the assignment so that the callback can capture it by
    // reference. When Run(1) reaches the callback, the handle already refers to the finished
    // sequence.
    Sequence sequence;
    sequence = Tweens::CreateSequence()
                   .AppendCallback([&] { sequence.Kill(true); })
                   .AppendCallback([this] { Note("after the kill"); })
                   .Append(Tweens::LocalMove(Placed(), {1, 0, 0}, 1.0f))
                   .OnComplete([this] { Note("sequence"); });
    Run(1);
    // Kill(true) from inside plays the rest of the round at once, then stops the sequence.
    EXPECT_EQ(journal, (std::vector<std::string>{"after the kill", "sequence"}));
    // The move had no time to play, so x = 1 comes from the kill completing the members still
    // ahead.
    ExpectNear(Placed().LocalPosition(), {1, 0, 0}, 0.0f);
    // 30 frames are 1.5 s, longer than the 1 s move, so a sequence that was still alive would
    // complete a second time.
    Run(30);
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(SequenceTest, ASequenceFollowsItsOwnTimeSettingAndLocksOnceStarted)
{
    Time::SetTimeScale(0.0f);
    Sequence scaled = Tweens::CreateSequence().Append(Tweens::LocalMove(Placed(), {1, 0, 0}, 0.5f));
    Sequence unscaled =
        Tweens::CreateSequence().Append(Tweens::LocalMove(other->GetTransform(), {1, 0, 0}, 0.5f)).SetUpdate(true);
    RunSeconds(1.0f);
    // With the time scale at 0 the scaled sequence stays at its start, while SetUpdate(true) lets
    // the other one finish its 0.5 s.
    EXPECT_EQ(Placed().LocalPosition().x, 0.0f);
    EXPECT_EQ(other->GetTransform().LocalPosition().x, 1.0f);

    LogCapture errors(LogType::Error);
    // The sequence has been through updates, though without moving, and that is enough to lock it:
    // a late append must log an error.
    scaled.AppendInterval(1.0f);
    EXPECT_EQ(errors.messages.size(), 1u);
    Tween playing = Tweens::ScaleUniform(Placed(), 2.0f, 1.0f);
    Run(1);
    Tweens::CreateSequence().Append(playing); // already playing on its own
    // The capture is still the same one, so its count goes from 1 to 2.
    EXPECT_EQ(errors.messages.size(), 2u);
}
