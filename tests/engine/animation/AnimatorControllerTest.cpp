// Contract tests of animator controller content: validation naming the place, and the
// character's controller asset.
#include <gtest/gtest.h>

#include <functional>

#include "engine/base/Hash.h"
#include "engine/content/Resources.h"
#include "tests/engine/animation/AnimationFixture.h"

namespace AnimationTest
{
namespace
{
using Kind = AnimatorParameterKind;
using Mode = AnimatorConditionMode;

// Thrown by value and not derived from a standard exception, so a handler has to name this type to
// catch it.
struct ContentFault
{
    std::string place;
    std::string message;
};

// Stands in for the content loader: faults are thrown with their place.
class ThrowingContext final : public LoadContext
{
public:
    // Never returning is part of the contract here: it stops validation at the first fault and
    // lets the Resolve functions below end without a return value.
    [[noreturn]] void Fail(const std::string& place, const std::string& message) override
    {
        throw ContentFault{place, message};
    }
    // Controllers refer to states, clips, parameters and joints by plain names, so validating one
    // should need none of the three lookups. If one were called, its fault would carry a message
    // that no case expects.
    void* ResolveId(const std::string&, const TypeInfo*, const std::string& place) override { Fail(place, "no ids"); }
    void* ResolveTemplate(const std::string&, const TypeInfo*, const std::string& place) override
    {
        Fail(place, "no templates");
    }
    std::shared_ptr<void> ResolveAsset(const std::string&, const TypeInfo&, const std::string& place) override
    {
        Fail(place, "no assets");
    }
};

// Stand-ins for the game's behaviours, registered under the names the asset uses.
class StandInAnimationMachine : public RecordingBehaviour
{
public:
    static void Reflect(TypeBuilder<StandInAnimationMachine>& b)
    {
        b.Name("AnimationTest.CharacterAnimationMachine").Base<RecordingBehaviour>();
    }
};
// A second type, because the asset names two different behaviours and each must be found.
class StandInClashMachine : public RecordingBehaviour
{
public:
    static void Reflect(TypeBuilder<StandInClashMachine>& b)
    {
        b.Name("AnimationTest.CharacterClashAnimationMachine").Base<RecordingBehaviour>();
    }
};

// Two layers that use every kind of name a controller can get wrong.
std::shared_ptr<AnimatorController> ValidController()
{
    // A blend state has no clip of its own: the Float parameter picks a point between the
    // thresholds, here Idle at 0 and Run at 1.
    AnimatorState move;
    move.name = "Move";
    move.motion.parameter = "Speed";
    move.motion.blend = {{"Idle", 0.0f}, {"Run", 1.0f}};
    // The order matters: Idle becomes state 0 and Move state 1, and the fault cases below both
    // edit the states and expect their places by these indices.
    auto controller = OneLayer({Parameter("Speed", Kind::Float), Parameter("Go", Kind::Bool)},
                               {ClipState("Idle", "Idle", {"RecordingBehaviour"}), move},
                               {When("Idle", "Move", "Go", Mode::IsTrue, 0.2f)});
    // The second layer gives the mask case something to spoil at /fields/layers/1.
    AnimatorLayer& arms = controller->layers.emplace_back();
    arms.name = "Arms";
    arms.mask = {"UpperArm.R"};
    // "Rest" has no clip and no blend, which is valid: a state may be empty.
    arms.states = {AnimatorState{"Rest"}, ClipState("Aim", "Aim")};
    return controller;
}

// One way to break the valid controller. The label becomes part of the test's name, so it may hold
// only letters, digits and underscores. The place is compared whole, the message only as a
// fragment.
struct FaultCase
{
    const char* label;
    std::function<void(AnimatorController&)> spoil;
    const char* place;
    const char* message;
};

// Built on AnimationWorld because its constructor registers the animation types and
// RecordingBehaviour, which validation looks up by name.
class ControllerValidation : public AnimationWorld, public ::testing::WithParamInterface<FaultCase>
{
};

// The baseline for the cases below: since the unspoiled controller passes, a reported fault comes
// from the one change that a case makes.
TEST_F(ControllerValidation, AValidControllerPasses)
{
    ThrowingContext context;
    EXPECT_NO_THROW(ValidController()->AfterLoad(context));
}

// Each case gets a fresh controller, so the changes do not add up. Reaching the line after
// AfterLoad means that the fault went unnoticed, which is recorded as a failure.
TEST_P(ControllerValidation, FailsNamingThePlace)
{
    const FaultCase& c = GetParam();
    auto controller = ValidController();
    c.spoil(*controller);
    ThrowingContext context;
    try
    {
        controller->AfterLoad(context);
        ADD_FAILURE() << "no fault reported";
    }
    catch (const ContentFault& fault)
    {
        EXPECT_EQ(fault.place, c.place);
        // Looking for a fragment leaves the rest of the wording free to change; the whole message
        // is printed on a mismatch.
        EXPECT_NE(fault.message.find(c.message), std::string::npos) << fault.message;
    }
}

// Layer 0 is the one OneLayer made. The reference allows the cases to edit it in place.
AnimatorLayer& Base(AnimatorController& controller)
{
    return controller.layers[0];
}

// GoogleTest finds this by argument type and prints the label instead of the raw bytes of the
// case.
void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.label;
}

// Each case changes one thing. Some are subtle: ThresholdsNotRising sets the second threshold to
// 0, equal to the first, so equal values already count as not rising. BehaviourOfAnotherKind names
// Animator, which is a registered type but not a state behaviour, so it gets another message than
// the unknown "Dancer". FloatTestOnABool keeps a known parameter and changes only the mode.
INSTANTIATE_TEST_SUITE_P(
    Faults, ControllerValidation,
    ::testing::Values(
        FaultCase{"UnknownDefaultState", [](auto& c) { Base(c).defaultState = "Jump"; },
                  "/fields/layers/0/defaultState", "unknown state 'Jump' in the layer 'Base'"},
        FaultCase{"UnknownSource", [](auto& c) { Base(c).transitions[0].from = "Fly"; },
                  "/fields/layers/0/transitions/0/from", "unknown state 'Fly'"},
        FaultCase{"UnknownTarget", [](auto& c) { Base(c).transitions[0].to = "Fly"; },
                  "/fields/layers/0/transitions/0/to", "unknown state 'Fly'"},
        FaultCase{"UnknownConditionParameter", [](auto& c) { Base(c).transitions[0].conditions[0].parameter = "Jump"; },
                  "/fields/layers/0/transitions/0/conditions/0/parameter", "unknown parameter 'Jump'"},
        FaultCase{"FloatTestOnABool", [](auto& c) { Base(c).transitions[0].conditions[0].mode = Mode::Greater; },
                  "/fields/layers/0/transitions/0/conditions/0/parameter", "'Go' is a Bool parameter"},
        FaultCase{"NoConditionNorExitTime", [](auto& c) { Base(c).transitions[0].conditions.clear(); },
                  "/fields/layers/0/transitions/0", "needs a condition or an exit time"},
        FaultCase{"UnknownClip", [](auto& c) { Base(c).states[0].motion.clip = "Dance"; },
                  "/fields/layers/0/states/0/motion/clip", "unknown clip 'Dance'"},
        FaultCase{"UnknownBlendClip", [](auto& c) { Base(c).states[1].motion.blend[1].clip = "Dance"; },
                  "/fields/layers/0/states/1/motion/blend/1/clip", "unknown clip 'Dance'"},
        FaultCase{"BlendByABool", [](auto& c) { Base(c).states[1].motion.parameter = "Go"; },
                  "/fields/layers/0/states/1/motion/parameter", "Float is needed"},
        FaultCase{"ThresholdsNotRising", [](auto& c) { Base(c).states[1].motion.blend[1].threshold = 0.0f; },
                  "/fields/layers/0/states/1/motion/blend/1/threshold", "must rise"},
        FaultCase{"UnknownBehaviour", [](auto& c) { Base(c).states[0].behaviours = {"Dancer"}; },
                  "/fields/layers/0/states/0/behaviours/0", "unknown state behaviour type 'Dancer'"},
        FaultCase{"BehaviourOfAnotherKind", [](auto& c) { Base(c).states[0].behaviours = {"Animator"}; },
                  "/fields/layers/0/states/0/behaviours/0", "is not a state behaviour type"},
        FaultCase{"StateTwice", [](auto& c) { Base(c).states[1].name = "Idle"; }, "/fields/layers/0/states/1/name",
                  "the state 'Idle' is declared twice"},
        FaultCase{"UnknownMaskJoint", [](auto& c) { c.layers[1].mask = {"Hand.R"}; }, "/fields/layers/1/mask/0",
                  "unknown joint 'Hand.R'"}),
    [](const auto& info) { return std::string(info.param.label); });

using CharacterController = AnimationWorld;

// Goes through the asset's life in order: it is refused while its behaviour types are unknown,
// loads once they are registered, and then drives two characters through running, shooting, the
// clash and the win. The later steps build on the parameters and time left by the earlier ones, so
// they cannot be reordered freely.
TEST_F(CharacterController, TheAssetDeclaresTheCharactersParametersAndPlaysItsStates)
{
    const std::string path = "Characters/CharacterAnimator";
    Resources::Clear();
    try
    {
        // This load has to come before the TypeOf calls below, since those register the names
        // whose absence is being tested.
        Resources::Load<AnimatorController>(path);
        ADD_FAILURE() << "the asset loaded without its behaviour types";
    }
    catch (const ContentError& error)
    {
        EXPECT_EQ(error.Place(), "/fields/layers/0/states/0/behaviours/0") << error.what();
    }
    // The game registers its behaviour types before it loads the controller.
    TypeOf<StandInAnimationMachine>();
    TypeOf<StandInClashMachine>();
    // The same path again: the failed attempt must not keep a later one from succeeding.
    auto controller = Resources::Load<AnimatorController>(path);
    ASSERT_TRUE(controller);

    // Parameters are compared by index, so their order in the asset is checked as well as their
    // names and kinds.
    const std::pair<const char*, Kind> parameters[] = {{"MovementAnimationProgress", Kind::Float},
                                                       {"IsShooting", Kind::Bool},
                                                       {"IsWin", Kind::Bool},
                                                       {"IsClash", Kind::Bool},
                                                       {"IsClashedAnimationsEnd", Kind::Bool}};
    // Stops the test on a different count, because the loop below indexes the controller's list by
    // the expected size.
    ASSERT_EQ(controller->parameters.size(), std::size(parameters));
    for (size_t i = 0; i < std::size(parameters); ++i)
    {
        EXPECT_EQ(controller->parameters[i].name, parameters[i].first);
        EXPECT_EQ(controller->parameters[i].kind, parameters[i].second);
    }

    // Entering: the locomotion state's behaviour gets its entry on the first update.
    Figure figure = MakeFigure(world, controller);
    Animator& animator = *figure.animator;
    Run(1, 1.0f / 30.0f);
    EXPECT_EQ(TakeHooks().front(), "enter Locomotion");
    EXPECT_EQ(animator.GetCurrentStateInfo(0).name, "Locomotion");
    EXPECT_EQ(animator.GetCurrentStateInfo(1).name, "NotShooting");

    // Shooting while running: the upper-body layer points the pistol arm straight ahead.
    animator.SetFloat(StringToHash("MovementAnimationProgress"), 1.0f);
    animator.SetBool(StringToHash("IsShooting"), true);
    // Ten frames are a third of a second, enough for the upper-body layer to finish its change to
    // the aiming pose.
    Run(10, 1.0f / 30.0f);
    EXPECT_EQ(animator.GetCurrentStateInfo(1).name, "Shooting");
    // An arm hangs along its own downward axis, so rotating down by the joint's world rotation
    // gives the direction it points in.
    Vector3 arm = figure.Joint("UpperArm.R").GetTransform().Rotation() * -Math::Up;
    // A cosine of 0.97 allows about 14 degrees off straight ahead.
    EXPECT_GT(glm::dot(arm, Math::Forward), 0.97f);

    // The clash takes the base layer to the fall, whose behaviour is entered once.
    animator.SetBool(StringToHash("IsShooting"), false);
    animator.SetBool(StringToHash("IsClash"), true);
    // Drops the hooks recorded while running and shooting, so that the count below covers the
    // clash alone.
    TakeHooks();
    // One and a half seconds, time for both the transition and the fall.
    Run(45, 1.0f / 30.0f);
    EXPECT_EQ(animator.GetCurrentStateInfo(0).name, "Clash");
    EXPECT_EQ(animator.GetCurrentStateInfo(1).name, "NotShooting");
    std::vector<std::string> events = TakeHooks();
    EXPECT_EQ(std::count(events.begin(), events.end(), "enter Clash"), 1);
    // The hips stand at height 1 in this figure, so below 0.2 means that it lies on the ground.
    EXPECT_LT(figure.Joint("Hips").GetTransform().Position().y, 0.2f);

    // The win pose, on another character.
    Figure winner = MakeFigure(world, controller);
    // Both figures share the controller but not its parameter values: the first stays clashed
    // while this one wins.
    winner.animator->SetBool("IsWin", true);
    Run(10, 1.0f / 30.0f);
    EXPECT_EQ(winner.animator->GetCurrentStateInfo(0).name, "Win");
    Vector3 raised = winner.Joint("UpperArm.L").GetTransform().Rotation() * -Math::Up;
    // A cosine of 0.7 accepts an arm within about 45 degrees of straight up.
    EXPECT_GT(glm::dot(raised, Math::Up), 0.7f) << "arms up";
}
} // namespace
} // namespace AnimationTest
