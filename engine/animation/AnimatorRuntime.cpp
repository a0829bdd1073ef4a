// The animator's evaluation: binding a controller, transitions, state time, hooks, pose blending.
#include "engine/animation/AnimatorRuntime.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationClips.h"
#include "engine/animation/Animator.h"
#include "engine/base/Guarded.h"
#include "engine/base/Hash.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace Engine::detail
{
namespace
{
const char* KindName(AnimatorParameterKind kind)
{
    return kind == AnimatorParameterKind::Bool ? "Bool" : "Float";
}

// Checks a controller when an animator binds it, turning the first fault into a logged error.
class BindContext final : public LoadContext
{
public:
    struct Fault
    {
        std::string place;
        std::string message;
    };
    [[noreturn]] void Fail(const std::string& place, const std::string& message) override
    {
        throw Fault{place, message};
    }
    void* ResolveId(const std::string&, const TypeInfo*, const std::string& place) override
    {
        Fail(place, "references cannot be resolved here");
    }
    void* ResolveTemplate(const std::string&, const TypeInfo*, const std::string& place) override
    {
        Fail(place, "templates cannot be resolved here");
    }
    std::shared_ptr<void> ResolveAsset(const std::string&, const TypeInfo&, const std::string& place) override
    {
        Fail(place, "assets cannot be resolved here");
    }
};

void FindJoints(const SceneObject& object, std::array<Ref<SceneObject>, AnimationJointCount>& joints)
{
    for (const auto& child : object.Children())
    {
        if (auto joint = FindJoint(child->Name()))
            if (!joints[static_cast<int>(*joint)])
                joints[static_cast<int>(*joint)] = child.get();
        FindJoints(*child, joints);
    }
}

void Mix(const Pose& from, const Pose& to, float t, Pose& out)
{
    for (int j = 0; j < AnimationJointCount; ++j)
        out.rotation[j] = glm::slerp(from.rotation[j], to.rotation[j], t);
    out.hipsOffset = from.hipsOffset + (to.hipsOffset - from.hipsOffset) * t;
}

// The clip's pose over `base`: driven joints from the clip, the others from `base`.
void ToPose(const ClipPose& clip, const Pose& base, Pose& out)
{
    for (int j = 0; j < AnimationJointCount; ++j)
        out.rotation[j] = (clip.driven >> j) & 1u ? Math::Euler(clip.rotation[j]) : base.rotation[j];
    out.hipsOffset = clip.hasHipsOffset ? clip.hipsOffset : base.hipsOffset;
}

const Pose& RestPose()
{
    static const Pose rest = []
    {
        Pose pose;
        pose.SetRest();
        return pose;
    }();
    return rest;
}

// The point in one play: a looping state wraps, one that does not holds at the end.
float Phase(const AnimatorStateInfo& info)
{
    float time = std::max(info.normalizedTime, 0.0f);
    return info.loop ? time - std::floor(time) : std::min(time, 1.0f);
}

constexpr uint32_t HipsBit = 1u << static_cast<int>(AnimationJoint::Hips);
} // namespace

AnimatorRuntime::AnimatorRuntime(Animator& animator) : animator_(animator)
{
    restRotation_.fill(Math::Identity());
}

AnimatorRuntime::~AnimatorRuntime() = default;

// ---- binding -------------------------------------------------------------------------------

void AnimatorRuntime::Bind(const std::shared_ptr<AnimatorController>& controller)
{
    controller_ = controller;
    valid_ = false;
    entered_ = false;
    parameters_.clear();
    layers_.clear();
    warned_.clear();
    if (!controller)
        return;
    try
    {
        BindContext context;
        controller->Validate(context, false); // its warnings were given when it was loaded
    }
    catch (const BindContext::Fault& fault)
    {
        Debug::LogError(fmt::format("{} {}: {}. {} plays nothing.",
                                    controller->AssetPath().empty() ? "Animator controller" : controller->AssetPath(),
                                    fault.place, fault.message, Describe()));
        return;
    }
    for (const AnimatorParameter& definition : controller->parameters)
    {
        Parameter parameter;
        parameter.id = StringToHash(definition.name);
        parameter.kind = definition.kind;
        parameter.value = definition.kind == AnimatorParameterKind::Bool ? (definition.defaultBool ? 1.0f : 0.0f)
                                                                         : definition.defaultFloat;
        parameters_.push_back(parameter);
    }
    BuildLayers(*controller);
    valid_ = true;
}

// Validation has resolved every name, so the lookups below all succeed.
void AnimatorRuntime::BuildLayers(const AnimatorController& controller)
{
    for (size_t layerIndex = 0; layerIndex < controller.layers.size(); ++layerIndex)
    {
        const AnimatorLayer& definition = controller.layers[layerIndex];
        Layer& layer = layers_.emplace_back();
        // The base layer always applies in full.
        bool base = layerIndex == 0;
        layer.weight = base ? 1.0f : definition.weight;
        layer.additive = !base && definition.blending == AnimatorLayerBlending::Additive;
        if (!definition.mask.empty())
        {
            layer.mask = 0;
            for (const std::string& name : definition.mask)
                layer.mask |= 1u << static_cast<int>(*FindJoint(name));
        }
        auto stateIndex = [&](const std::string& name)
        {
            for (size_t i = 0; i < definition.states.size(); ++i)
                if (definition.states[i].name == name)
                    return static_cast<int>(i);
            return -1;
        };
        for (const AnimatorState& stateDefinition : definition.states)
        {
            State& state = layer.states.emplace_back();
            state.info.name = stateDefinition.name;
            state.info.nameHash = StringToHash(stateDefinition.name);
            state.info.loop = stateDefinition.loop;
            state.speed = stateDefinition.speed;
            const AnimatorMotion& motion = stateDefinition.motion;
            if (!motion.clip.empty())
                state.clip = AnimationClips::Find(motion.clip);
            for (const AnimatorBlendChild& child : motion.blend)
                state.blend.push_back({AnimationClips::Find(child.clip), child.threshold});
            if (!motion.blend.empty())
                state.blendParameter = FindParameter(StringToHash(motion.parameter));
            for (const std::string& typeName : stateDefinition.behaviours)
            {
                const TypeInfo* type = TypeRegistry::FindByName(typeName);
                auto* made = static_cast<AnimatorStateBehaviour*>(type->create());
                state.behaviours.emplace_back(made);
            }
        }
        layer.current = definition.defaultState.empty() ? 0 : stateIndex(definition.defaultState);
        for (const AnimatorTransition& transitionDefinition : definition.transitions)
        {
            Transition& transition = layer.transitions.emplace_back();
            transition.from =
                transitionDefinition.from == AnimatorTransition::AnyState ? -1 : stateIndex(transitionDefinition.from);
            transition.to = stateIndex(transitionDefinition.to);
            transition.exitTime = transitionDefinition.exitTime;
            transition.duration = transitionDefinition.duration;
            for (const AnimatorCondition& condition : transitionDefinition.conditions)
                transition.conditions.push_back(
                    {FindParameter(StringToHash(condition.parameter)), condition.mode, condition.threshold});
        }
        layer.last.SetRest();
        layer.frozen.SetRest();
        for (State& state : layer.states)
            state.info.length = Length(state);
    }
}

void AnimatorRuntime::BindFigure()
{
    figureBound_ = true;
    SceneObject& root = animator_.Owner();
    FindJoints(root, joints_);
    std::string missing;
    for (int j = 0; j < AnimationJointCount; ++j)
    {
        if (SceneObject* joint = joints_[j].Get())
            restRotation_[j] = joint->GetTransform().LocalRotation();
        else
            missing += (missing.empty() ? "'" : ", '") + std::string(AnimationJointNames[j]) + "'";
    }
    if (!missing.empty())
        Debug::LogWarning(fmt::format("{} finds no joint object named {} below it; those joints are not animated.",
                                      Describe(), missing));
    if (SceneObject* hips = joints_[static_cast<int>(AnimationJoint::Hips)].Get())
    {
        Transform& transform = hips->GetTransform();
        hipsRestPosition_ = transform.LocalPosition();
        // The hips' rest height above the animator's object, in the units of the hips' parent.
        Vector3 origin = root.GetTransform().Position();
        if (Transform* parent = transform.Parent())
            origin = parent->InverseTransformPoint(origin);
        float height = hipsRestPosition_.y - origin.y;
        // Hips at (or below) the object's origin give offsets no scale: count them in units.
        hipHeight_ = height > 1e-3f ? height : 1.0f;
    }
}

// ---- parameters ----------------------------------------------------------------------------

int AnimatorRuntime::FindParameter(int id) const
{
    // Controllers have a handful of parameters: a linear search beats a map.
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].id == id)
            return static_cast<int>(i);
    return -1;
}

namespace
{
// How a warning names a parameter: by name when the caller gave one, else by id.
std::string Label(int id, std::string_view name)
{
    return name.empty() ? fmt::format("with the id {}", id) : fmt::format("'{}'", name);
}
} // namespace

void AnimatorRuntime::SetValue(int id, std::string_view name, AnimatorParameterKind kind, float value)
{
    if (controller_ && !valid_)
        return; // the invalid controller has been reported
    int index = FindParameter(id);
    if (index < 0)
    {
        if (FirstWarning(id, Warning::Unknown))
            Debug::LogWarning(fmt::format("{} has no {} parameter {}; the value is ignored.", Describe(),
                                          KindName(kind), Label(id, name)));
        return;
    }
    Parameter& parameter = parameters_[index];
    if (parameter.kind != kind)
    {
        if (FirstWarning(id, Warning::WrongKind))
            Debug::LogWarning(fmt::format("{}: the parameter {} is a {} parameter, not {}; the value is ignored.",
                                          Describe(), Label(id, name), KindName(parameter.kind), KindName(kind)));
        return;
    }
    if (!std::isfinite(value))
    {
        if (FirstWarning(id, Warning::NotFinite))
            Debug::LogWarning(fmt::format("{}: the parameter {} cannot take {}; the value is ignored.", Describe(),
                                          Label(id, name), value));
        return;
    }
    parameter.value = value;
}

float AnimatorRuntime::GetValue(int id, std::string_view name, AnimatorParameterKind kind) const
{
    if (controller_ && !valid_)
        return 0.0f;
    int index = FindParameter(id);
    if (index < 0 || parameters_[index].kind != kind)
    {
        if (FirstWarning(id, Warning::Read))
            Debug::LogWarning(
                fmt::format("{} has no {} parameter {} to read.", Describe(), KindName(kind), Label(id, name)));
        return 0.0f;
    }
    return parameters_[index].value;
}

bool AnimatorRuntime::FirstWarning(int id, Warning warning) const
{
    std::pair<int, Warning> key{id, warning};
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end())
        return false;
    warned_.push_back(key);
    return true;
}

std::string AnimatorRuntime::Describe() const
{
    std::string text = "The animator on '" + animator_.Owner().Name() + "'";
    if (!controller_)
        return text + " (without a controller)";
    if (!controller_->AssetPath().empty())
        text += " (controller " + controller_->AssetPath() + ")";
    return text;
}

// ---- states --------------------------------------------------------------------------------

const AnimatorStateInfo& AnimatorRuntime::CurrentStateInfo(int layer) const
{
    static const AnimatorStateInfo none;
    if (layer < 0 || layer >= LayerCount())
        return none;
    const Layer& playing = layers_[layer];
    return playing.states[playing.current].info;
}

bool AnimatorRuntime::InTransition(int layer) const
{
    return layer >= 0 && layer < LayerCount() && layers_[layer].InFade();
}

// ---- one update ----------------------------------------------------------------------------

void AnimatorRuntime::Update(float deltaTime)
{
    if (!valid_ || layers_.empty())
        return;
    updating_ = true;
    if (!figureBound_)
        BindFigure();
    if (!entered_)
    {
        entered_ = true;
        for (int i = 0; i < LayerCount(); ++i)
            EnterState(i, layers_[i].current);
    }
    for (int i = 0; i < LayerCount(); ++i)
    {
        EvaluateTransitions(i);
        Layer& layer = layers_[i];
        AdvanceTime(layer, deltaTime);
        UpdateState(i, layer.current);
        if (layer.fading >= 0)
            UpdateState(i, layer.fading);
        if (layer.InFade() && layer.fadeTime >= layer.fadeDuration)
            EndFade(i, false);
    }
    Pose result;
    ComposePose(result);
    WriteJoints(result);
    updating_ = false;
}

void AnimatorRuntime::EvaluateTransitions(int layerIndex)
{
    Layer& layer = layers_[layerIndex];
    for (const Transition& transition : layer.transitions)
        if (CanFire(layer, transition))
        {
            Fire(layerIndex, transition);
            return;
        }
}

bool AnimatorRuntime::CanFire(const Layer& layer, const Transition& transition) const
{
    if (transition.to == layer.current || (transition.from >= 0 && transition.from != layer.current))
        return false;
    if (transition.exitTime >= 0.0f && layer.states[layer.current].info.normalizedTime < transition.exitTime)
        return false;
    for (const Condition& condition : transition.conditions)
    {
        float value = parameters_[condition.parameter].value;
        bool holds = false;
        switch (condition.mode)
        {
        case AnimatorConditionMode::IsTrue: holds = value != 0.0f; break;
        case AnimatorConditionMode::IsFalse: holds = value == 0.0f; break;
        case AnimatorConditionMode::Greater: holds = value > condition.threshold; break;
        case AnimatorConditionMode::Less: holds = value < condition.threshold; break;
        }
        if (!holds)
            return false;
    }
    return true;
}

void AnimatorRuntime::Fire(int layerIndex, const Transition& transition)
{
    Layer& layer = layers_[layerIndex];
    int source = layer.current;
    if (transition.duration <= 0.0f)
    {
        // A cut: everything that played stops before the new state starts.
        EndFade(layerIndex, false);
        ExitState(layerIndex, source);
    }
    else if (layer.InFade())
    {
        // An interrupted cross-fade: its pose as last shown freezes and fades out instead.
        layer.frozen = layer.last;
        EndFade(layerIndex, true);
        ExitState(layerIndex, source);
    }
    else
    {
        layer.fading = source;
    }
    layer.fadeTime = 0.0f;
    layer.fadeDuration = transition.duration;
    layer.current = transition.to;
    EnterState(layerIndex, transition.to);
}

void AnimatorRuntime::EndFade(int layerIndex, bool fromFrozen)
{
    Layer& layer = layers_[layerIndex];
    int faded = layer.fading;
    layer.fading = -1;
    layer.fadingFromFrozen = fromFrozen;
    if (faded >= 0)
        ExitState(layerIndex, faded);
}

void AnimatorRuntime::EnterState(int layerIndex, int stateIndex)
{
    State& state = layers_[layerIndex].states[stateIndex];
    state.info.normalizedTime = 0.0f;
    state.info.length = Length(state);
    for (auto& behaviour : state.behaviours)
        Guarded([&] { behaviour->OnStateEnter(animator_, state.info, layerIndex); });
}

void AnimatorRuntime::ExitState(int layerIndex, int stateIndex)
{
    State& state = layers_[layerIndex].states[stateIndex];
    for (auto& behaviour : state.behaviours)
        Guarded([&] { behaviour->OnStateExit(animator_, state.info, layerIndex); });
}

void AnimatorRuntime::UpdateState(int layerIndex, int stateIndex)
{
    State& state = layers_[layerIndex].states[stateIndex];
    for (auto& behaviour : state.behaviours)
        Guarded([&] { behaviour->OnStateUpdate(animator_, state.info, layerIndex); });
}

void AnimatorRuntime::AdvanceTime(Layer& layer, float deltaTime)
{
    auto advance = [&](State& state)
    {
        state.info.length = Length(state);
        state.info.normalizedTime += deltaTime / state.info.length;
    };
    advance(layer.states[layer.current]);
    if (layer.fading >= 0)
        advance(layer.states[layer.fading]);
    if (layer.InFade())
        layer.fadeTime += deltaTime;
}

// ---- poses ---------------------------------------------------------------------------------

AnimatorRuntime::BlendWeights AnimatorRuntime::Weigh(const State& state) const
{
    BlendWeights weights;
    const auto& blend = state.blend;
    float value = parameters_[state.blendParameter].value;
    int last = static_cast<int>(blend.size()) - 1;
    if (value <= blend.front().threshold)
        return weights;
    if (value >= blend.back().threshold)
    {
        weights.low = weights.high = last;
        return weights;
    }
    int low = 0;
    while (low + 1 < last && blend[low + 1].threshold <= value)
        ++low;
    weights.low = low;
    weights.high = low + 1;
    weights.t = (value - blend[low].threshold) / (blend[low + 1].threshold - blend[low].threshold);
    return weights;
}

float AnimatorRuntime::Length(const State& state) const
{
    // Clips of a blend share one phase, so one play of the blend lasts the weighted mean of
    // their lengths: a walk-to-run blend stays in step and its cycle speeds up with the blend.
    float seconds = 1.0f; // an empty state
    if (state.clip)
        seconds = state.clip->length;
    else if (!state.blend.empty())
    {
        BlendWeights weights = Weigh(state);
        float low = state.blend[weights.low].clip->length;
        float high = state.blend[weights.high].clip->length;
        seconds = low + (high - low) * weights.t;
    }
    return seconds / state.speed;
}

void AnimatorRuntime::StatePose(const State& state, const Pose& below, bool additive, Pose& out) const
{
    const Pose& base = additive ? RestPose() : below;
    float phase = Phase(state.info);
    if (state.clip)
    {
        clipScratch_.Clear();
        state.clip->sample(phase, clipScratch_);
        ToPose(clipScratch_, base, out);
        return;
    }
    if (state.blend.empty())
    {
        out = base;
        return;
    }
    BlendWeights weights = Weigh(state);
    clipScratch_.Clear();
    state.blend[weights.low].clip->sample(phase, clipScratch_);
    ToPose(clipScratch_, base, out);
    if (weights.high == weights.low || weights.t <= 0.0f)
        return;
    Pose high;
    clipScratch_.Clear();
    state.blend[weights.high].clip->sample(phase, clipScratch_);
    ToPose(clipScratch_, base, high);
    Mix(out, high, weights.t, out);
}

void AnimatorRuntime::ComposePose(Pose& result)
{
    result.SetRest();
    Pose source;
    for (Layer& layer : layers_)
    {
        Pose& pose = layer.last;
        StatePose(layer.states[layer.current], result, layer.additive, pose);
        if (layer.InFade())
        {
            float t = layer.fadeDuration > 0.0f ? std::min(layer.fadeTime / layer.fadeDuration, 1.0f) : 1.0f;
            if (layer.fading >= 0)
                StatePose(layer.states[layer.fading], result, layer.additive, source);
            else
                source = layer.frozen;
            Mix(source, pose, t, pose);
        }
        for (int j = 0; j < AnimationJointCount; ++j)
        {
            if (!((layer.mask >> j) & 1u))
                continue;
            if (layer.additive)
                result.rotation[j] = result.rotation[j] * glm::slerp(Math::Identity(), pose.rotation[j], layer.weight);
            else
                result.rotation[j] = glm::slerp(result.rotation[j], pose.rotation[j], layer.weight);
        }
        if (layer.mask & HipsBit)
        {
            if (layer.additive)
                result.hipsOffset += pose.hipsOffset * layer.weight;
            else
                result.hipsOffset += (pose.hipsOffset - result.hipsOffset) * layer.weight;
        }
    }
}

void AnimatorRuntime::WriteJoints(const Pose& result)
{
    for (int j = 0; j < AnimationJointCount; ++j)
        if (SceneObject* joint = joints_[j].Get())
            joint->GetTransform().SetLocalRotation(restRotation_[j] * result.rotation[j]);
    if (SceneObject* hips = joints_[static_cast<int>(AnimationJoint::Hips)].Get())
        hips->GetTransform().SetLocalPosition(hipsRestPosition_ + result.hipsOffset * hipHeight_);
}
} // namespace Engine::detail
