// The animator controller asset: parameters, layers of states with their motions, and the
// transitions between states. Content: {"type": "AnimatorController", "fields": {...}}.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Reflection.h"
#include "engine/content/Asset.h"

namespace Engine
{
// ---- parameters

enum class AnimatorParameterKind
{
    Float = 0,
    Bool = 1,
};
inline EnumDesc ReflectEnum(AnimatorParameterKind)
{
    return {"Engine.AnimatorParameterKind", {{"Float", 0}, {"Bool", 1}}};
}

// A named value that transitions and blends read; animators address it by StringToHash(name).
struct AnimatorParameter
{
    std::string name;
    AnimatorParameterKind kind = AnimatorParameterKind::Float;
    float defaultFloat = 0.0f; // the start value of a Float parameter
    bool defaultBool = false;  // the start value of a Bool parameter

    static void Reflect(TypeBuilder<AnimatorParameter>& b)
    {
        b.Name("Engine.AnimatorParameter")
            .Field("name", &AnimatorParameter::name)
            .Field("kind", &AnimatorParameter::kind)
            .Field("defaultFloat", &AnimatorParameter::defaultFloat)
            .Field("defaultBool", &AnimatorParameter::defaultBool);
    }
};

// ---- motions and states

// One clip of a 1D blend and the parameter value at which it plays alone.
struct AnimatorBlendChild
{
    std::string clip;
    float threshold = 0.0f;

    static void Reflect(TypeBuilder<AnimatorBlendChild>& b)
    {
        b.Name("Engine.AnimatorBlendChild")
            .Field("clip", &AnimatorBlendChild::clip)
            .Field("threshold", &AnimatorBlendChild::threshold);
    }
};

// What a state plays: one clip ({"clip": "Idle"}), a 1D blend of clips by a Float parameter
// ({"parameter": "Speed", "blend": [{"clip": "Idle", "threshold": 0}, ...]}, thresholds rising),
// or nothing ({}): an empty state leaves the joints as the layers below pose them.
struct AnimatorMotion
{
    std::string clip;
    std::string parameter;
    std::vector<AnimatorBlendChild> blend;

    static void Reflect(TypeBuilder<AnimatorMotion>& b)
    {
        b.Name("Engine.AnimatorMotion")
            .Field("clip", &AnimatorMotion::clip)
            .Field("parameter", &AnimatorMotion::parameter)
            .Field("blend", &AnimatorMotion::blend);
    }
};

struct AnimatorState
{
    std::string name;
    AnimatorMotion motion;
    // Play rate: one play lasts the clip's length divided by this.
    float speed = 1.0f;
    // A looping state repeats its motion; one that does not holds its last pose after one play.
    bool loop = true;
    // Type names of the state behaviours attached to the state (each animator makes its own).
    std::vector<std::string> behaviours;

    static void Reflect(TypeBuilder<AnimatorState>& b)
    {
        b.Name("Engine.AnimatorState")
            .Field("name", &AnimatorState::name)
            .Field("motion", &AnimatorState::motion)
            .Field("speed", &AnimatorState::speed)
            .Field("loop", &AnimatorState::loop)
            .Field("behaviours", &AnimatorState::behaviours);
    }
};

// ---- transitions

enum class AnimatorConditionMode
{
    IsTrue = 0,  // a Bool parameter is true
    IsFalse = 1, // a Bool parameter is false
    Greater = 2, // a Float parameter is above the threshold
    Less = 3,    // a Float parameter is below the threshold
};
inline EnumDesc ReflectEnum(AnimatorConditionMode)
{
    return {"Engine.AnimatorConditionMode", {{"IsTrue", 0}, {"IsFalse", 1}, {"Greater", 2}, {"Less", 3}}};
}

struct AnimatorCondition
{
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::IsTrue;
    float threshold = 0.0f;

    static void Reflect(TypeBuilder<AnimatorCondition>& b)
    {
        b.Name("Engine.AnimatorCondition")
            .Field("parameter", &AnimatorCondition::parameter)
            .Field("mode", &AnimatorCondition::mode)
            .Field("threshold", &AnimatorCondition::threshold);
    }
};

// A move from one state (or from any, "Any") to another once every condition holds and, when
// an exit time is given, the state's normalized time has reached it. A transition never
// restarts the state that is already playing.
struct AnimatorTransition
{
    static constexpr const char* AnyState = "Any";

    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    // Normalized time (completed plays) the source state must have reached; below 0: none.
    float exitTime = -1.0f;
    // Seconds of cross-fade from the old state's pose to the new one; 0 switches at once.
    float duration = 0.25f;

    bool HasExitTime() const { return exitTime >= 0.0f; }

    static void Reflect(TypeBuilder<AnimatorTransition>& b)
    {
        b.Name("Engine.AnimatorTransition")
            .Field("from", &AnimatorTransition::from)
            .Field("to", &AnimatorTransition::to)
            .Field("conditions", &AnimatorTransition::conditions)
            .Field("exitTime", &AnimatorTransition::exitTime)
            .Field("duration", &AnimatorTransition::duration);
    }
};

// ---- layers

enum class AnimatorLayerBlending
{
    Override = 0, // the layer's pose replaces the pose below on its joints, by its weight
    Additive = 1, // the layer's rotations are added on top of the pose below, by its weight
};
inline EnumDesc ReflectEnum(AnimatorLayerBlending)
{
    return {"Engine.AnimatorLayerBlending", {{"Override", 0}, {"Additive", 1}}};
}

// A state machine of its own over some joints. Layers apply in order; the first layer is the
// base and always applies in full (its weight and blending are not used).
struct AnimatorLayer
{
    std::string name;
    float weight = 1.0f;
    // Joint names the layer drives ("UpperArm.R"); empty: every joint.
    std::vector<std::string> mask;
    AnimatorLayerBlending blending = AnimatorLayerBlending::Override;
    std::vector<AnimatorState> states;
    // The state the layer starts in; empty: the first state.
    std::string defaultState;
    // Checked in this order; the first that can fire does, at most one a frame.
    std::vector<AnimatorTransition> transitions;

    static void Reflect(TypeBuilder<AnimatorLayer>& b)
    {
        b.Name("Engine.AnimatorLayer")
            .Field("name", &AnimatorLayer::name)
            .Field("weight", &AnimatorLayer::weight)
            .Field("mask", &AnimatorLayer::mask)
            .Field("blending", &AnimatorLayer::blending)
            .Field("states", &AnimatorLayer::states)
            .Field("defaultState", &AnimatorLayer::defaultState)
            .Field("transitions", &AnimatorLayer::transitions);
    }
};

// ---- the asset

class AnimatorController : public Asset
{
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    static void Reflect(TypeBuilder<AnimatorController>& b)
    {
        b.Name("Engine.AnimatorController")
            .Base<Asset>()
            .Field("parameters", &AnimatorController::parameters)
            .Field("layers", &AnimatorController::layers);
    }

    // Validates the content (see Validate).
    void AfterLoad(LoadContext& context) override;

    // Checks that every name resolves: states, parameters (and their kinds where a condition or
    // a blend reads them), clips in AnimationClips, joint names of masks, and behaviour types in
    // the type registry (so the game registers its behaviour types before it loads controllers).
    // Reports the first fault through `context.Fail(place, message)`, the place being a JSON
    // pointer into the file ("/fields/layers/0/transitions/2/to"). A state that loops a clip
    // made to play once, or the other way round, is legal and only logs a warning (when
    // `logWarnings`).
    void Validate(LoadContext& context, bool logWarnings = true) const;
};
} // namespace Engine
