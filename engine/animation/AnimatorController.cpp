// Validation of animator controller content.
#include "engine/animation/AnimatorController.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/animation/AnimationClips.h"
#include "engine/animation/AnimationJoint.h"
#include "engine/animation/AnimatorStateBehaviour.h"
#include "engine/base/Hash.h"
#include "engine/base/Log.h"

namespace Engine
{
namespace
{
const char* KindName(AnimatorParameterKind kind)
{
    return kind == AnimatorParameterKind::Bool ? "Bool" : "Float";
}

class Validator
{
public:
    Validator(const AnimatorController& controller, LoadContext& context, bool logWarnings)
        : controller_(controller), context_(context), logWarnings_(logWarnings)
    {
    }

    void Run()
    {
        CheckParameters();
        if (controller_.layers.empty())
            context_.Fail("/fields/layers", "an animator controller needs at least one layer");
        for (size_t i = 0; i < controller_.layers.size(); ++i)
            CheckLayer(controller_.layers[i], fmt::format("/fields/layers/{}", i));
    }

private:
    void CheckParameters()
    {
        const auto& parameters = controller_.parameters;
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            std::string place = fmt::format("/fields/parameters/{}/name", i);
            const std::string& name = parameters[i].name;
            if (name.empty())
                context_.Fail(place, "a parameter needs a name");
            for (size_t j = 0; j < i; ++j)
            {
                if (parameters[j].name == name)
                    context_.Fail(place, fmt::format("the parameter '{}' is declared twice", name));
                if (StringToHash(parameters[j].name) == StringToHash(name))
                    context_.Fail(place, fmt::format("the parameter names '{}' and '{}' have the same hash",
                                                     parameters[j].name, name));
            }
        }
    }

    // The parameter called `name`, which must be of `kind`, for the reader at `place`.
    void CheckParameter(const std::string& name, AnimatorParameterKind kind, const std::string& place)
    {
        for (const AnimatorParameter& parameter : controller_.parameters)
            if (parameter.name == name)
            {
                if (parameter.kind != kind)
                    context_.Fail(place, fmt::format("the parameter '{}' is a {} parameter; {} is needed here", name,
                                                     KindName(parameter.kind), KindName(kind)));
                return;
            }
        context_.Fail(place, fmt::format("unknown parameter '{}'{}", name, KnownParameters()));
    }

    std::string KnownParameters() const
    {
        std::string names;
        for (const AnimatorParameter& parameter : controller_.parameters)
            names += (names.empty() ? "" : ", ") + parameter.name;
        return names.empty() ? "; the controller declares no parameters" : "; expected one of: " + names;
    }

    void CheckLayer(const AnimatorLayer& layer, const std::string& place)
    {
        if (!(layer.weight >= 0.0f && layer.weight <= 1.0f))
            context_.Fail(place + "/weight", fmt::format("a layer weight must lie in [0, 1], found {}", layer.weight));
        for (size_t i = 0; i < layer.mask.size(); ++i)
            if (!FindJoint(layer.mask[i]))
            {
                std::string joints;
                for (std::string_view joint : AnimationJointNames)
                    joints += (joints.empty() ? "" : ", ") + std::string(joint);
                context_.Fail(fmt::format("{}/mask/{}", place, i),
                              fmt::format("unknown joint '{}'; expected one of: {}", layer.mask[i], joints));
            }
        if (layer.states.empty())
            context_.Fail(place + "/states", fmt::format("the layer '{}' has no states", layer.name));
        for (size_t i = 0; i < layer.states.size(); ++i)
            CheckState(layer, i, fmt::format("{}/states/{}", place, i));
        if (!layer.defaultState.empty() && !HasState(layer, layer.defaultState))
            context_.Fail(place + "/defaultState", UnknownState(layer, layer.defaultState));
        for (size_t i = 0; i < layer.transitions.size(); ++i)
            CheckTransition(layer, layer.transitions[i], fmt::format("{}/transitions/{}", place, i));
    }

    void CheckState(const AnimatorLayer& layer, size_t index, const std::string& place)
    {
        const AnimatorState& state = layer.states[index];
        if (state.name.empty())
            context_.Fail(place + "/name", "a state needs a name");
        if (state.name == AnimatorTransition::AnyState)
            context_.Fail(place + "/name", "'Any' stands for every state in transitions and cannot name a state");
        for (size_t j = 0; j < index; ++j)
            if (layer.states[j].name == state.name)
                context_.Fail(place + "/name", fmt::format("the state '{}' is declared twice in the layer '{}'",
                                                           state.name, layer.name));
        if (!(state.speed > 0.0f))
            context_.Fail(place + "/speed", fmt::format("a state's speed must be above 0, found {}", state.speed));
        CheckMotion(state, place);
        for (size_t i = 0; i < state.behaviours.size(); ++i)
            CheckBehaviour(state.behaviours[i], fmt::format("{}/behaviours/{}", place, i));
    }

    void CheckMotion(const AnimatorState& state, const std::string& place)
    {
        const AnimatorMotion& motion = state.motion;
        std::string motionPlace = place + "/motion";
        if (!motion.clip.empty() && (!motion.blend.empty() || !motion.parameter.empty()))
            context_.Fail(motionPlace, "a motion is either one clip or a blend, not both");
        if (!motion.clip.empty())
        {
            CheckClip(state, motion.clip, motionPlace + "/clip");
            return;
        }
        if (motion.blend.empty())
        {
            if (!motion.parameter.empty())
                context_.Fail(motionPlace + "/blend", "a blend needs at least one clip");
            return; // an empty state
        }
        if (motion.parameter.empty())
            context_.Fail(motionPlace + "/parameter", "a blend needs the Float parameter it blends by");
        CheckParameter(motion.parameter, AnimatorParameterKind::Float, motionPlace + "/parameter");
        for (size_t i = 0; i < motion.blend.size(); ++i)
        {
            std::string childPlace = fmt::format("{}/blend/{}", motionPlace, i);
            CheckClip(state, motion.blend[i].clip, childPlace + "/clip");
            if (i > 0 && !(motion.blend[i].threshold > motion.blend[i - 1].threshold))
                context_.Fail(childPlace + "/threshold", "blend thresholds must rise from one clip to the next");
        }
    }

    void CheckClip(const AnimatorState& state, const std::string& name, const std::string& place)
    {
        auto clip = AnimationClips::Find(name);
        if (!clip)
        {
            std::string names;
            for (const std::string& known : AnimationClips::Names())
                names += (names.empty() ? "" : ", ") + known;
            context_.Fail(place, fmt::format("unknown clip '{}'; expected one of: {}", name, names));
        }
        if (logWarnings_ && clip->loop != state.loop)
            Debug::LogWarning(fmt::format("{} {}: the state '{}' {} the clip '{}', which is made to {}.", Source(),
                                          place, state.name, state.loop ? "loops" : "plays once", name,
                                          clip->loop ? "loop" : "play once"));
    }

    void CheckBehaviour(const std::string& name, const std::string& place)
    {
        const TypeInfo& base = TypeOf<AnimatorStateBehaviour>();
        const TypeInfo* type = TypeRegistry::FindByName(name);
        if (!type)
            context_.Fail(place, fmt::format("unknown state behaviour type '{}' (is it registered?)", name));
        if (!type->IsA(base) || !type->create)
            context_.Fail(place, fmt::format("'{}' is not a state behaviour type that can be made", name));
    }

    void CheckTransition(const AnimatorLayer& layer, const AnimatorTransition& transition, const std::string& place)
    {
        if (transition.from != AnimatorTransition::AnyState && !HasState(layer, transition.from))
            context_.Fail(place + "/from", UnknownState(layer, transition.from) + " or 'Any'");
        if (!HasState(layer, transition.to))
            context_.Fail(place + "/to", UnknownState(layer, transition.to));
        if (transition.from == transition.to)
            context_.Fail(place + "/to", fmt::format("a transition cannot go from '{}' to itself", transition.to));
        if (!(transition.duration >= 0.0f))
            context_.Fail(place + "/duration",
                          fmt::format("a cross-fade duration cannot be negative, found {}", transition.duration));
        if (transition.conditions.empty() && !transition.HasExitTime())
            context_.Fail(place, "a transition needs a condition or an exit time, or it would fire at once");
        for (size_t i = 0; i < transition.conditions.size(); ++i)
        {
            const AnimatorCondition& condition = transition.conditions[i];
            bool boolMode =
                condition.mode == AnimatorConditionMode::IsTrue || condition.mode == AnimatorConditionMode::IsFalse;
            CheckParameter(condition.parameter, boolMode ? AnimatorParameterKind::Bool : AnimatorParameterKind::Float,
                           fmt::format("{}/conditions/{}/parameter", place, i));
        }
    }

    static bool HasState(const AnimatorLayer& layer, const std::string& name)
    {
        return std::any_of(layer.states.begin(), layer.states.end(),
                           [&](const AnimatorState& state) { return state.name == name; });
    }

    static std::string UnknownState(const AnimatorLayer& layer, const std::string& name)
    {
        std::string names;
        for (const AnimatorState& state : layer.states)
            names += (names.empty() ? "'" : ", '") + state.name + "'";
        return fmt::format("unknown state '{}' in the layer '{}'; expected one of: {}", name, layer.name, names);
    }

    std::string Source() const
    {
        return controller_.AssetPath().empty() ? std::string("Animator controller") : controller_.AssetPath();
    }

    const AnimatorController& controller_;
    LoadContext& context_;
    bool logWarnings_;
};
} // namespace

void AnimatorController::AfterLoad(LoadContext& context)
{
    Validate(context);
}

void AnimatorController::Validate(LoadContext& context, bool logWarnings) const
{
    Validator(*this, context, logWarnings).Run();
}
} // namespace Engine
