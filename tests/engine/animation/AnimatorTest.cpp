// Contract tests of the animator: state hooks, normalized time, transitions and cross-fades,
// blends, parameters, the figure and the clash clip.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "engine/animation/AnimationClips.h"
#include "engine/base/Hash.h"
#include "tests/engine/animation/AnimationFixture.h"

namespace AnimationTest
{
namespace
{
using Kind = AnimatorParameterKind;
using Mode = AnimatorConditionMode;

// Clips that hold the right upper arm still: hanging, or straight forward.
void RegisterArmClips()
{
    // Each clip is one second long and loops. Its pose function ignores the time, so the arm angle
    // in a test depends on transitions alone and not on the phase of a clip.
    AnimationClips::Register("Test.ArmDown",
                             {1.0f, true, [](float, ClipPose& pose) { pose.Set(AnimationJoint::UpperArmR, 0, 0, 0); }});
    AnimationClips::Register(
        "Test.ArmForward", {1.0f, true, [](float, ClipPose& pose) { pose.Set(AnimationJoint::UpperArmR, -90, 0, 0); }});
}

// Joints are built without rotation, so the angle from identity is 0 for a hanging arm and 90 for
// one held forward. It carries no sign and cannot tell forward from backward.
float ArmAngle(const Figure& figure)
{
    return AngleBetween(figure.Joint("UpperArm.R").GetTransform().LocalRotation(), Math::Identity());
}

using AnimatorHooks = AnimationWorld;

// Checks the exact order of hooks for a first entry, a cross-fade and a cut. The steps follow one
// another on the same animator, and each TakeHooks empties the list for the next.
TEST_F(AnimatorHooks, EntryRunsOncePerEntryAndTheDefaultStateIsEnteredOnTheFirstUpdate)
{
    auto controller =
        OneLayer({Parameter("Go", Kind::Bool)},
                 {ClipState("A", "Idle", {"RecordingBehaviour"}), ClipState("B", "Run", {"RecordingBehaviour"})},
                 {When("A", "B", "Go", Mode::IsTrue, 0.1f), When("B", "A", "Go", Mode::IsFalse, 0.0f)});
    Figure figure = MakeFigure(world, controller);
    // Characters are copies of a template: the copy plays the same controller.
    SceneObject* copy = world.Instantiate(*figure.root);
    // Only the root and the animator need filling in, as joints are looked up from the root by
    // name.
    Figure other{copy, copy->GetComponent<Animator>()};
    EXPECT_TRUE(hooks.empty()) << "nothing is entered before the first animation step";

    Run(1, 0.05f);
    // Two figures with two events each: the state is entered and updated in the same frame. So
    // entries 0 and 2 are the two "enter A", the original's before the copy's.
    ASSERT_EQ(hooks.size(), 4u);
    EXPECT_EQ(hooks[0].event, "enter A");
    EXPECT_EQ(hooks[0].animator, figure.animator);
    EXPECT_EQ(hooks[0].object, figure.root) << "the behaviour reaches the animator's object";
    EXPECT_EQ(hooks[0].layer, 0);
    EXPECT_EQ(hooks[2].animator, other.animator);
    EXPECT_EQ(hooks[2].event, "enter A");
    EXPECT_NE(hooks[0].behaviour, hooks[2].behaviour) << "each animator makes its own behaviours";
    // With the copy switched off, the lists below hold the events of one animator only.
    other.root->SetActive(false);
    TakeHooks();

    Run(3, 0.05f);
    EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"update A", "update A", "update A"}));

    // A cross-fade: B enters at once, A keeps its per-frame hook until the fade has ended.
    figure.animator->SetBool("Go", true);
    // The fade of 0.1 s takes two frames of 0.05 s. In both, the new state is updated before the
    // old one, and the old one exits at the end of the second.
    Run(2, 0.05f);
    EXPECT_EQ(TakeHooks(),
              (std::vector<std::string>{"enter B", "update B", "update A", "update B", "update A", "exit A"}));

    // A cut: B leaves before A enters again.
    figure.animator->SetBool("Go", false);
    // This transition has a duration of 0, so leaving, entering and the first update all fall into
    // one frame, with no update of B.
    Run(1, 0.05f);
    EXPECT_EQ(TakeHooks(), (std::vector<std::string>{"exit B", "enter A", "update A"}));
    Run(5, 0.05f);
    EXPECT_EQ(TakeHooks(), std::vector<std::string>(5, "update A"));
}

// A state and how long one play of it should take. The state is stored by value and names its clip
// only by text, so the clip need not exist yet when the cases are built.
struct TimeCase
{
    const char* label;
    AnimatorState state;
    float progress; // the blend parameter
    float length;   // expected seconds of one play
};

void PrintTo(const TimeCase& c, std::ostream* out)
{
    *out << c.label;
}

// Runs each case in a fresh world, with the animation types registered by AnimationWorld.
class NormalizedTime : public AnimationWorld, public ::testing::WithParamInterface<TimeCase>
{
};

TEST_P(NormalizedTime, PassesOneAfterOneStateLength)
{
    const TimeCase& c = GetParam();
    // Registered inside the test, before the first frame looks the clip up. The empty pose
    // function will do, since only the time is measured.
    AnimationClips::Register("Test.HalfSecond", {0.5f, true, [](float, ClipPose&) {}});
    // The parameter is declared for each case, though only the blend states read it.
    Figure figure = MakeFigure(world, OneLayer({Parameter("Progress", Kind::Float)}, {c.state}));
    figure.animator->SetFloat("Progress", c.progress);

    // Taken once and read after later frames: the test relies on the animator updating this object
    // in place.
    const AnimatorStateInfo& info = figure.animator->GetCurrentStateInfo(0);
    // A tenth of the expected length makes each frame add 0.1 to the normalized time. At double
    // speed that is 0.025 s, which advances the half-second clip by 0.05 s, a tenth of it.
    float step = c.length / 10.0f;
    Run(9, step);
    EXPECT_NEAR(info.length, c.length, 1e-4f);
    EXPECT_LT(info.normalizedTime, 1.0f);
    EXPECT_NEAR(info.normalizedTime, 0.9f, 1e-3f);
    // Eleven steps in all give 1.1. The time does not wrap at 1 for a looping state, nor stop
    // there for one that plays once.
    Run(2, step);
    EXPECT_GT(info.normalizedTime, 1.0f);
    EXPECT_NEAR(info.normalizedTime, 1.1f, 1e-3f) << "completed plays keep counting";
    EXPECT_EQ(info.name, c.state.name);
    EXPECT_EQ(info.nameHash, StringToHash(c.state.name));
    EXPECT_EQ(info.loop, c.state.loop);
}

// Takes and returns the state by value, so that it can wrap ClipState inside the list of cases.
AnimatorState WithSpeed(AnimatorState state, float speed)
{
    state.speed = speed;
    return state;
}

// Clears the loop flag of the state and leaves the clip as registered.
AnimatorState Once(AnimatorState state)
{
    state.loop = false;
    return state;
}

// The blend used by the timing and the pose tests: pure Idle at Progress 0, pure Run at 1.
AnimatorState IdleRunBlend()
{
    AnimatorState state;
    state.name = "Locomotion";
    state.motion.parameter = "Progress";
    state.motion.blend = {{"Idle", 0.0f}, {"Run", 1.0f}};
    return state;
}

// The length of a blend is the weighted mean of its clips' lengths: Idle takes 3 s and Run 0.7 s,
// so half way gives 1.85 s. An empty state counts as one second, so its normalized time still
// advances.
INSTANTIATE_TEST_SUITE_P(States, NormalizedTime,
                         ::testing::Values(TimeCase{"RegisteredClip", ClipState("Half", "Test.HalfSecond"), 0, 0.5f},
                                           TimeCase{"DoubleSpeed",
                                                    WithSpeed(ClipState("Fast", "Test.HalfSecond"), 2.0f), 0, 0.25f},
                                           TimeCase{"PlaysOnce", Once(ClipState("Clash", "ClashFall")), 0, 1.0f},
                                           TimeCase{"BlendAtRun", IdleRunBlend(), 1.0f, 0.7f},
                                           TimeCase{"BlendHalfWay", IdleRunBlend(), 0.5f, (3.0f + 0.7f) / 2.0f},
                                           TimeCase{"EmptyState", AnimatorState{"Empty"}, 0, 1.0f}),
                         [](const auto& info) { return std::string(info.param.label); });

using AnimatorTransitions = AnimationWorld;

// Follows the arm's angle frame by frame through a whole fade, a fade back, and a fade interrupted
// half way.
TEST_F(AnimatorTransitions, BoolDrivesCrossFadesAndAnInterruptedFadeContinuesFromWhereItWas)
{
    RegisterArmClips();
    Figure figure =
        MakeFigure(world, OneLayer({Parameter("Raise", Kind::Bool)},
                                   {ClipState("Down", "Test.ArmDown"), ClipState("Forward", "Test.ArmForward")},
                                   {When("Down", "Forward", "Raise", Mode::IsTrue, 0.25f),
                                    When("Forward", "Down", "Raise", Mode::IsFalse, 0.25f)}));
    Animator& animator = *figure.animator;
    // Frames of 1/16 s: a 0.25 s fade takes four, in exact steps.
    Run(3, 0.0625f);
    // Before the parameter is set, nothing moves: the first state holds the arm hanging.
    EXPECT_EQ(animator.GetCurrentStateInfo(0).name, "Down");
    EXPECT_NEAR(ArmAngle(figure), 0.0f, 0.01f);

    // What to set before one frame and what to expect after it.
    struct Step
    {
        const char* set; // "raise", "lower" or nothing
        const char* state;
        bool fading;
        float armAngle;
    };
    // A quarter of a 90 degree fade is 22.5 degrees per frame. The interrupted fade starts from
    // the pose reached, 45, and covers the other 45 in a full four frames of 11.25 each: 56.25,
    // 67.5, 78.75, 90. Starting from either clip's own pose would make the arm jump.
    const Step steps[] = {
        {"raise", "Forward", true, 22.5f}, // a quarter of the fade
        {nullptr, "Forward", true, 45.0f},  {nullptr, "Forward", true, 67.5f},  {nullptr, "Forward", false, 90.0f},
        {nullptr, "Forward", false, 90.0f}, {"lower", "Down", true, 67.5f},     {nullptr, "Down", true, 45.0f},
        {"raise", "Forward", true, 56.25f}, // from the frozen 45 towards 90
        {nullptr, "Forward", true, 67.5f},  {nullptr, "Forward", true, 78.75f}, {nullptr, "Forward", false, 90.0f},
    };
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        const Step& step = steps[i];
        // Set before the frame runs, so the transition starts and moves its first quarter within
        // that same frame.
        if (step.set)
            animator.SetBool(StringToHash("Raise"), std::string(step.set) == "raise");
        Run(1, 0.0625f);
        SCOPED_TRACE("step " + std::to_string(i));
        // The target counts as the current state from the first frame of the fade, not from its
        // end.
        EXPECT_EQ(animator.GetCurrentStateInfo(0).name, step.state);
        EXPECT_EQ(animator.IsInTransition(0), step.fading);
        EXPECT_NEAR(ArmAngle(figure), step.armAngle, 0.05f);
    }
}

// The transition has no condition, only an exit time of 1, counted in plays of the source state
// rather than in seconds.
TEST_F(AnimatorTransitions, ExitTimeWaitsForThePlayToEnd)
{
    AnimatorTransition after;
    after.from = "Clash";
    after.to = "Lying";
    after.exitTime = 1.0f;
    after.duration = 0.0f;
    Figure figure =
        MakeFigure(world, OneLayer({}, {Once(ClipState("Clash", "ClashFall")), ClipState("Lying", "Lying")}, {after}));
    // Nineteen frames of 0.05 s are 0.95 s, still short of the one-second clip's end.
    Run(19, 0.05f);
    EXPECT_EQ(figure.animator->GetCurrentStateInfo(0).name, "Clash");
    Run(2, 0.05f); // normalized time reaches 1 after the 20th frame; the transition fires on the next
    EXPECT_EQ(figure.animator->GetCurrentStateInfo(0).name, "Lying");
}

using AnimatorBlend = AnimationWorld;

// Compares the whole figure joint by joint at Progress 0, 0.5 and 1, so a single joint that is
// blended differently is caught.
TEST_F(AnimatorBlend, HalfWayBetweenIdleAndRunLiesBetweenTheirPoses)
{
    Figure figure = MakeFigure(world, OneLayer({Parameter("Progress", Kind::Float)}, {IdleRunBlend()}));
    // Frames of no time keep the phase at 0, so the three poses are of the same moment.
    auto poseAt = [&](float progress)
    {
        figure.animator->SetFloat("Progress", progress);
        world.RunFrame(0.0f);
        std::vector<Quaternion> rotations;
        // Goes through the names in the order of the joint enum, so that the results can be
        // indexed by AnimationJoint below.
        for (std::string_view name : AnimationJointNames)
            rotations.push_back(figure.Joint(std::string(name)).GetTransform().LocalRotation());
        return rotations;
    };
    // All three calls pose the same figure, one after another, so each returns copies of the
    // rotations.
    std::vector<Quaternion> idle = poseAt(0.0f), half = poseAt(0.5f), run = poseAt(1.0f);

    // Makes sure that Idle and Run really differ; with equal poses the comparisons below would
    // pass without showing anything.
    EXPECT_GT(AngleBetween(idle[int(AnimationJoint::UpperLegL)], run[int(AnimationJoint::UpperLegL)]), 20.0f)
        << "the run cycle starts with the left leg forward";
    for (int j = 0; j < AnimationJointCount; ++j)
    {
        SCOPED_TRACE(std::string(AnimationJointNames[j]));
        // If the two poses are 40 degrees apart, the blend must be 20 from each. Checking both
        // sides matters: a rotation 20 degrees from Idle alone could lie in another direction.
        float whole = AngleBetween(idle[j], run[j]);
        EXPECT_NEAR(AngleBetween(idle[j], half[j]), whole / 2.0f, 0.05f);
        EXPECT_NEAR(AngleBetween(half[j], run[j]), whole / 2.0f, 0.05f);
    }
}

// The name doubles as the test's name, and the value is used only by the Float case.
struct ParameterCase
{
    const char* name;
    Kind kind;
    float value;
};

void PrintTo(const ParameterCase& c, std::ostream* out)
{
    *out << c.name;
}

// Brings the world fixture and the parameter case together, one run for each kind.
class AnimatorParameters : public AnimationWorld, public ::testing::WithParamInterface<ParameterCase>
{
};

// Writes through the hash and reads through the name, then the other way round, so both must reach
// the same stored value.
TEST_P(AnimatorParameters, ByHashAndByNameAgree)
{
    const ParameterCase& c = GetParam();
    AnimatorParameter declared = Parameter(c.name, c.kind);
    // Both defaults are set, whatever the kind, and only the one that matches the kind is read.
    // They differ from 0 and false, so a default that was ignored would show.
    declared.defaultFloat = 0.25f;
    declared.defaultBool = true;
    Figure figure = MakeFigure(world, OneLayer({declared}, {ClipState("Idle", "Idle")}));
    Animator& animator = *figure.animator;
    int id = StringToHash(c.name);
    ASSERT_TRUE(animator.HasParameter(id));
    if (c.kind == Kind::Float)
    {
        EXPECT_EQ(animator.GetFloat(c.name), 0.25f) << "the default value";
        animator.SetFloat(id, c.value);
        // Exact comparison holds because the value is stored and read back without arithmetic, and
        // doubling 0.75 to 1.5 is exact in a float.
        EXPECT_EQ(animator.GetFloat(c.name), c.value);
        animator.SetFloat(c.name, c.value * 2);
        EXPECT_EQ(animator.GetFloat(id), c.value * 2);
    }
    else
    {
        EXPECT_TRUE(animator.GetBool(c.name)) << "the default value";
        // False comes first because the default is true: each of the two writes then changes the
        // value, so a write that did nothing would be noticed.
        animator.SetBool(id, false);
        EXPECT_FALSE(animator.GetBool(c.name));
        animator.SetBool(c.name, true);
        EXPECT_TRUE(animator.GetBool(id));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AnimatorParameters,
                         ::testing::Values(ParameterCase{"MovementAnimationProgress", Kind::Float, 0.75f},
                                           ParameterCase{"IsShooting", Kind::Bool, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

using AnimatorWarnings = AnimationWorld;

// Goes through the ways a write can be refused and checks that the two parameters keep their
// values after each.
TEST_F(AnimatorWarnings, AParameterItCannotSetWarnsOnceAndChangesNothing)
{
    Figure figure = MakeFigure(
        world, OneLayer({Parameter("Speed", Kind::Float), Parameter("Go", Kind::Bool)}, {ClipState("Idle", "Idle")}));
    Animator& animator = *figure.animator;
    animator.SetFloat("Speed", 0.5f);
    struct Case
    {
        const char* label;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"unknown by id", [&] { animator.SetFloat(StringToHash("Nope"), 1.0f); }},
        {"unknown by name", [&] { animator.SetBool("Missing", true); }},
        {"Bool written as Float", [&] { animator.SetFloat("Go", 1.0f); }},
        {"Float written as Bool", [&] { animator.SetBool("Speed", true); }},
        {"not a number", [&] { animator.SetFloat(StringToHash("Speed"), std::nanf("")); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A new catcher for each case starts the count at zero. Two cases write to "Speed" wrongly
        // in different ways and each must still warn, so warning about one fault must not silence
        // the other.
        LogCatcher log;
        c.set();
        // The same write again: the count of one shows that the repeat stays silent.
        c.set();
        EXPECT_EQ(log.warnings.size(), 1u);
        EXPECT_EQ(animator.GetFloat("Speed"), 0.5f);
        EXPECT_FALSE(animator.GetBool("Go"));
        EXPECT_TRUE(log.errors.empty());
    }
}

TEST_F(AnimatorWarnings, MissingJointsAreNamedOnceAndTheRestOfTheFigureStillMoves)
{
    LogCatcher log;
    // Neither joint has children in the table, so the rest of the figure keeps its usual shape.
    Figure figure = MakeFigure(world, OneLayer({}, {ClipState("Run", "Run")}), {"Head", "LowerLeg.R"});
    Run(5, 0.05f);
    // One warning after five frames, naming both joints together rather than one warning for each
    // joint or frame.
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("'Head', 'LowerLeg.R'"), std::string::npos) << log.warnings[0];
    // The run swings this leg, so an angle above 5 degrees shows that the clip still plays on the
    // joints that exist.
    EXPECT_GT(AngleBetween(figure.Joint("UpperLeg.L").GetTransform().LocalRotation(), Math::Identity()), 5.0f);
}

// Content built in code does not pass through the loader, so its fault turns up as a logged error
// once the animator runs, not as an exception.
TEST_F(AnimatorWarnings, AControllerMadeInCodeWithFaultsIsReportedAndPlaysNothing)
{
    LogCatcher log;
    Figure figure = MakeFigure(world, OneLayer({}, {ClipState("Idle", "NoSuchClip", {"RecordingBehaviour"})}));
    Run(3, 0.05f);
    // Three frames but one error: the faulty controller is not reported again each frame.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("/fields/layers/0/states/0/motion/clip"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("'Character'"), std::string::npos) << log.errors[0];
    // The state has a valid behaviour, yet it gets no hook: one fault keeps the whole controller
    // from playing.
    EXPECT_TRUE(hooks.empty());
    // Exact equality is meant: the joint must not have been written at all.
    EXPECT_EQ(figure.Joint("Spine").GetTransform().LocalRotation(), Math::Identity());
}

using ClashClip = AnimationWorld;

// Checks the clip's own settings first, then plays it on a figure past its end and on for another
// second.
TEST_F(ClashClip, PlaysOnceAndHoldsTheLyingPose)
{
    auto clip = AnimationClips::Find("ClashFall");
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->loop);
    // Accepts from 0.7 to 1.3 seconds, so the fall can be tuned a little without touching this
    // test.
    EXPECT_NEAR(clip->length, 1.0f, 0.3f);

    Figure figure = MakeFigure(world, OneLayer({}, {Once(ClipState("Clash", "ClashFall"))}));
    Transform& hips = figure.Joint("Hips").GetTransform();
    // Read before the first frame, while the figure still has the pose it was built in.
    float standingHeight = hips.Position().y;
    auto pose = [&]
    {
        std::vector<Quaternion> rotations;
        for (std::string_view name : AnimationJointNames)
            rotations.push_back(figure.Joint(std::string(name)).GetTransform().LocalRotation());
        return rotations;
    };
    // One and a half seconds, so a clip of about one second is over and the pose is being held.
    Run(45, 1.0f / 30.0f);
    const AnimatorStateInfo& info = figure.animator->GetCurrentStateInfo(0);
    EXPECT_FALSE(info.loop);
    // The time goes on counting after the end although the pose stands still, as the state does
    // not loop.
    EXPECT_GT(info.normalizedTime, 1.4f);
    // On the back: the torso's up axis points backwards, the chest faces the sky.
    EXPECT_NEAR(Math::EulerAngles(hips.LocalRotation()).x, 270.0f, 5.0f);
    // A cosine of 0.95 allows about 18 degrees off. The angle of 270 above is the same as -90
    // about x, which tips the up axis backwards and turns the front upwards.
    EXPECT_GT(glm::dot(hips.Up(), -Math::Forward), 0.95f);
    EXPECT_GT(glm::dot(hips.Forward(), Math::Up), 0.95f);
    EXPECT_LT(hips.Position().y, 0.2f * standingHeight);
    EXPECT_LT(hips.Position().z, 0.0f) << "the fall goes backwards";

    std::vector<Quaternion> lying = pose();
    Vector3 lyingHips = hips.Position();
    // Another full second. A clip that looped or kept drifting would show a different pose by
    // then.
    Run(30, 1.0f / 30.0f);
    std::vector<Quaternion> later = pose();
    for (int j = 0; j < AnimationJointCount; ++j)
        EXPECT_LT(AngleBetween(lying[j], later[j]), 1e-3f) << AnimationJointNames[j];
    // The position is compared too, since a body sliding along the ground would keep all its
    // rotations.
    EXPECT_LT(glm::length(hips.Position() - lyingHips), 1e-5f);
}
} // namespace
} // namespace AnimationTest
