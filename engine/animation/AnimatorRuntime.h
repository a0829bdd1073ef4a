// Inside of the animator: the bound controller's parameters and layers, the figure's joints and
// the evaluation of one update. Not for use outside engine/animation.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorStateBehaviour.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/scene/Ref.h"

namespace Engine
{
class Animator;
class SceneObject;

namespace detail
{
// The figure's joint rotations relative to rest, and the hips offset in hip heights.
struct Pose
{
    std::array<Quaternion, AnimationJointCount> rotation;
    Vector3 hipsOffset{0, 0, 0};

    void SetRest()
    {
        rotation.fill(Math::Identity());
        hipsOffset = Vector3(0, 0, 0);
    }
};

class AnimatorRuntime
{
public:
    explicit AnimatorRuntime(Animator& animator);
    ~AnimatorRuntime();

    // Makes the parameters, states and behaviours of `controller` (nullptr: none), after
    // validating it; an invalid controller is reported once and plays nothing.
    void Bind(const std::shared_ptr<AnimatorController>& controller);
    const AnimatorController* BoundController() const { return controller_.get(); }
    // True while an update runs: the animator does not rebind then.
    bool Updating() const { return updating_; }

    // ---- parameters (`name` is only for warnings; empty when called by id)
    void SetValue(int id, std::string_view name, AnimatorParameterKind kind, float value);
    float GetValue(int id, std::string_view name, AnimatorParameterKind kind) const;
    bool HasParameter(int id) const { return FindParameter(id) >= 0; }

    // ---- states
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    const AnimatorStateInfo& CurrentStateInfo(int layer) const;
    bool InTransition(int layer) const;

    void Update(float deltaTime);

private:
    struct BlendChild
    {
        std::shared_ptr<const AnimationClip> clip;
        float threshold = 0;
    };
    struct State
    {
        AnimatorStateInfo info;
        float speed = 1;
        std::shared_ptr<const AnimationClip> clip; // a single clip
        std::vector<BlendChild> blend;             // or a 1D blend by `blendParameter`
        int blendParameter = -1;
        std::vector<std::unique_ptr<AnimatorStateBehaviour>> behaviours;
    };
    struct Condition
    {
        int parameter = -1;
        AnimatorConditionMode mode = AnimatorConditionMode::IsTrue;
        float threshold = 0;
    };
    struct Transition
    {
        int from = -1; // -1: any state
        int to = 0;
        std::vector<Condition> conditions;
        float exitTime = -1;
        float duration = 0;
    };
    struct Layer
    {
        std::vector<State> states;
        std::vector<Transition> transitions;
        float weight = 1;
        bool additive = false;
        uint32_t mask = ~0u; // one bit per joint
        int current = 0;
        // The cross-fade: from the state `fading` (or from the frozen pose of an interrupted
        // fade) to `current`.
        int fading = -1;
        bool fadingFromFrozen = false;
        float fadeTime = 0;
        float fadeDuration = 0;
        Pose frozen;
        Pose last; // the layer's pose of the last update
        bool InFade() const { return fading >= 0 || fadingFromFrozen; }
    };
    struct Parameter
    {
        int id = 0;
        AnimatorParameterKind kind = AnimatorParameterKind::Float;
        float value = 0; // a Bool is 0 or 1
    };
    struct BlendWeights
    {
        int low = 0;
        int high = 0;
        float t = 0;
    };

    // ---- binding
    void BuildLayers(const AnimatorController& controller);
    void BindFigure();

    // ---- one update
    void EvaluateTransitions(int layerIndex);
    bool CanFire(const Layer& layer, const Transition& transition) const;
    void Fire(int layerIndex, const Transition& transition);
    // Ends the layer's cross-fade: the state it faded from, if any, exits; the layer goes on
    // fading from its frozen pose when `fromFrozen` (a fade interrupted by another), else from
    // nothing.
    void EndFade(int layerIndex, bool fromFrozen);
    void EnterState(int layerIndex, int stateIndex);
    void ExitState(int layerIndex, int stateIndex);
    void UpdateState(int layerIndex, int stateIndex);
    void AdvanceTime(Layer& layer, float deltaTime);
    void ComposePose(Pose& result);
    void WriteJoints(const Pose& result);

    // ---- poses
    BlendWeights Weigh(const State& state) const;
    float Length(const State& state) const;
    void StatePose(const State& state, const Pose& below, bool additive, Pose& out) const;

    int FindParameter(int id) const;
    // What a warning is about: each is given once per animator and parameter (the check comes
    // before the message is made, so repeated calls cost nothing).
    enum class Warning
    {
        Unknown,
        WrongKind,
        NotFinite,
        Read,
    };
    bool FirstWarning(int id, Warning warning) const;
    std::string Describe() const;

    Animator& animator_;
    std::shared_ptr<AnimatorController> controller_;
    bool valid_ = false;
    bool entered_ = false;
    bool updating_ = false;
    std::vector<Parameter> parameters_;
    std::vector<Layer> layers_;
    mutable std::vector<std::pair<int, Warning>> warned_;
    mutable ClipPose clipScratch_;

    // The figure, found at the first update.
    bool figureBound_ = false;
    std::array<Ref<SceneObject>, AnimationJointCount> joints_;
    std::array<Quaternion, AnimationJointCount> restRotation_;
    Vector3 hipsRestPosition_{0, 0, 0};
    float hipHeight_ = 1;
};
} // namespace detail
} // namespace Engine
