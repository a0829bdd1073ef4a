// Shared fixture of the animation tests: a world with the animation step, a figure built in
// code, controllers written in code, a log catcher and a behaviour that records its hooks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorStateBehaviour.h"
#include "engine/base/Log.h"
#include "engine/scene/World.h"

namespace AnimationTest
{
using namespace Engine;

// Every hook of every instance, as "enter A", "update A", "exit A".
struct HookRecord
{
    std::string event;
    // An untyped address, enough to tell one behaviour instance from another.
    const void* behaviour;
    const Animator* animator;
    const SceneObject* object;
    int layer;
};
// One list for the whole test program, filled in call order by each recording behaviour. It
// outlives a single test, so AnimationWorld clears it before each one.
inline std::vector<HookRecord> hooks;

// Turns each hook call into an entry in hooks. Behaviours derived from it record in the same way
// and need only a registered name of their own.
class RecordingBehaviour : public AnimatorStateBehaviour
{
public:
    static void Reflect(TypeBuilder<RecordingBehaviour>& b)
    {
        // Controllers in the tests refer to this type by the part after the dot,
        // "RecordingBehaviour".
        b.Name("AnimationTest.RecordingBehaviour").Base<AnimatorStateBehaviour>();
    }
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& info, int layer) override
    {
        Record("enter", animator, info, layer);
    }
    void OnStateUpdate(Animator& animator, const AnimatorStateInfo& info, int layer) override
    {
        Record("update", animator, info, layer);
    }
    void OnStateExit(Animator& animator, const AnimatorStateInfo& info, int layer) override
    {
        Record("exit", animator, info, layer);
    }

private:
    void Record(const char* what, Animator& animator, const AnimatorStateInfo& info, int layer)
    {
        // "enter" for the state "A" becomes "enter A". The owner is recorded too, so a test can
        // check that the behaviour reaches the right object.
        hooks.push_back({std::string(what) + " " + info.name, this, &animator, &animator.Owner(), layer});
    }
};

// The hooks recorded since the last call, as their events, and forgets them.
inline std::vector<std::string> TakeHooks()
{
    std::vector<std::string> events;
    for (const HookRecord& record : hooks)
        events.push_back(record.event);
    hooks.clear();
    return events;
}

// Collects warnings and errors while it lives.
class LogCatcher
{
public:
    LogCatcher()
    {
        Debug::SetConsoleOutput(false);
        // The listener keeps the address of this catcher, so the destructor has to remove it
        // before the two lists are gone.
        key_ = Debug::AddListener(
            [this](const std::string& message, const std::string&, LogType type)
            {
                if (type == LogType::Warning)
                    warnings.push_back(message);
                else if (type == LogType::Error || type == LogType::Exception)
                    errors.push_back(message);
            });
    }
    ~LogCatcher()
    {
        Debug::RemoveListener(key_);
        Debug::SetConsoleOutput(true);
    }
    std::vector<std::string> warnings;
    std::vector<std::string> errors;

private:
    int key_ = 0;
};

// ---- controllers written in code

inline AnimatorState ClipState(std::string name, std::string clip, std::vector<std::string> behaviours = {})
{
    AnimatorState state;
    state.name = std::move(name);
    state.motion.clip = std::move(clip);
    state.behaviours = std::move(behaviours);
    return state;
}

// Builds a transition with exactly one condition. The threshold can stay at 0 for IsTrue and
// IsFalse, which have no number to compare with.
inline AnimatorTransition When(std::string from, std::string to, std::string parameter, AnimatorConditionMode mode,
                               float duration, float threshold = 0.0f)
{
    AnimatorTransition transition;
    transition.from = std::move(from);
    transition.to = std::move(to);
    transition.conditions.push_back({std::move(parameter), mode, threshold});
    transition.duration = duration;
    return transition;
}

// Leaves the default values as the type sets them; a test that needs others changes them on the
// result.
inline AnimatorParameter Parameter(std::string name, AnimatorParameterKind kind)
{
    AnimatorParameter parameter;
    parameter.name = std::move(name);
    parameter.kind = kind;
    return parameter;
}

// Puts the states and transitions into a single layer named "Base". It sets no default state, so
// play begins with the first state in the list, and it validates nothing. The controller is
// returned mutable so that tests can add layers or spoil it.
inline std::shared_ptr<AnimatorController> OneLayer(std::vector<AnimatorParameter> parameters,
                                                    std::vector<AnimatorState> states,
                                                    std::vector<AnimatorTransition> transitions = {})
{
    auto controller = std::make_shared<AnimatorController>();
    controller->parameters = std::move(parameters);
    AnimatorLayer& layer = controller->layers.emplace_back();
    layer.name = "Base";
    layer.states = std::move(states);
    layer.transitions = std::move(transitions);
    return controller;
}

// ---- the figure

struct JointPlacement
{
    const char* name;
    const char* parent; // nullptr: the root
    Vector3 position;
};

// Hips one unit above the root's origin, limbs hanging down.
inline const JointPlacement FigureJoints[] = {
    {"Hips", nullptr, {0, 1, 0}},
    {"Spine", "Hips", {0, 0.15f, 0}},
    {"Head", "Spine", {0, 0.55f, 0}},
    {"UpperArm.L", "Spine", {-0.3f, 0.45f, 0}},
    {"LowerArm.L", "UpperArm.L", {0, -0.3f, 0}},
    {"UpperArm.R", "Spine", {0.3f, 0.45f, 0}},
    {"LowerArm.R", "UpperArm.R", {0, -0.3f, 0}},
    {"UpperLeg.L", "Hips", {-0.12f, -0.05f, 0}},
    {"LowerLeg.L", "UpperLeg.L", {0, -0.45f, 0}},
    {"UpperLeg.R", "Hips", {0.12f, -0.05f, 0}},
    {"LowerLeg.R", "UpperLeg.R", {0, -0.45f, 0}},
};

// Plain pointers into the world that made the objects, so a Figure must not be used after its
// world is gone.
struct Figure
{
    SceneObject* root = nullptr;
    Animator* animator = nullptr;

    // The joint must have been built: the result of Find is dereferenced unchecked, so a name
    // passed in `leaveOut` must not be asked for here.
    SceneObject& Joint(const std::string& name) const { return *Find(*root, name); }
    static SceneObject* Find(SceneObject& object, const std::string& name)
    {
        // Searches depth first below the object, without testing the object itself, and the first
        // match wins. Starting at a figure's root keeps equal joint names of two figures in one
        // world apart.
        for (const auto& child : object.Children())
        {
            if (child->Name() == name)
                return child.get();
            if (SceneObject* found = Find(*child, name))
                return found;
        }
        return nullptr;
    }
};

// A figure named "Character" at the origin; joints named in `leaveOut` are not built (their
// children hang from the root instead).
inline Figure MakeFigure(World& world, std::shared_ptr<AnimatorController> controller,
                         const std::vector<std::string>& leaveOut = {})
{
    Figure figure;
    figure.root = world.CreateObject("Character");
    for (const JointPlacement& joint : FigureJoints)
    {
        if (std::find(leaveOut.begin(), leaveOut.end(), joint.name) != leaveOut.end())
            continue;
        // Works because the table lists parents before their children. A parent that was left out
        // is not found, and the joint falls back to the root.
        SceneObject* parent = joint.parent ? Figure::Find(*figure.root, joint.parent) : nullptr;
        SceneObject* made = world.CreateObject(joint.name, &(parent ? parent : figure.root)->GetTransform());
        // The offset is the table's whichever parent was chosen. In a full figure the heights add
        // up: Hips 1, Spine 1.15, UpperArm.L 1.6, LowerArm.L 1.3.
        made->GetTransform().SetLocalPosition(joint.position);
    }
    figure.animator = figure.root->AddComponent<Animator>();
    figure.animator->controller = std::move(controller);
    return figure;
}

// A world that runs the animation step.
struct AnimationWorld : ::testing::Test
{
    AnimationWorld()
    {
        RegisterAnimationTypes();
        // Asking for the type registers it, which must happen before a controller naming it is
        // validated.
        TypeOf<RecordingBehaviour>();
        world.animation = &system;
        hooks.clear();
    }
    // Frames of `seconds` each.
    void Run(int frames, float seconds)
    {
        for (int i = 0; i < frames; ++i)
            world.RunFrame(seconds);
    }

    World world;
    AnimationSystem system;
};

// Degrees between two rotations (through atan2, which stays exact for tiny angles).
inline float AngleBetween(const Quaternion& a, const Quaternion& b)
{
    // The rotation that leads from a to b; normalizing first keeps small scale errors out of the
    // angle.
    Quaternion delta = glm::inverse(glm::normalize(a)) * glm::normalize(b);
    // The vector part has the length of the sine of half the angle, and w is its cosine. Taking
    // |w| treats q and -q as the same rotation, so the result lies between 0 and 180. For a
    // quarter turn both are about 0.707, atan2 gives 45 degrees, and doubling gives 90.
    return glm::degrees(2.0f * std::atan2(glm::length(Vector3(delta.x, delta.y, delta.z)), std::abs(delta.w)));
}
} // namespace AnimationTest
