// The animator component: plays an animator controller on the jointed figure below its object.
//
// The animator binds its controller at first use (a parameter call or its first update): it
// takes the parameters' default values, makes its own state behaviours and, at its first
// update, finds the joints by name among the descendants of its object (AnimationJoint.h;
// the first match in depth-first order; missing joints are skipped with one warning) and takes
// their current local rotations, and the hips' local position, as the rest pose.
//
// The animation system updates every active and enabled animator once a frame, in step 5 of the
// frame, by the scaled frame time. One update:
//   1. on the first update only: every layer's default state is entered, in layer order (its
//      entry hooks run), before anything else;
//   then layer by layer:
//   2. the layer's transitions are evaluated: the first that can fire does (at most one a frame);
//   3. the time of the playing state, of the one fading out, and of the cross-fade advance;
//   4. the per-frame hooks run, then the exit hook of a state whose fade-out has ended;
// then the layers' poses are combined and written to the joints' local rotations (rest rotation
// times the pose) and to the hips' local position (rest position plus the pose's offset times
// the hip height). So the default states are entered in step 5 of the first frame in which the
// animator is active and enabled with a controller: the same frame for an object made during
// that frame's hooks. Steady-state updates do not allocate.
//
// Disabling the animator (or its object) pauses it where it is; enabling resumes. Assigning
// another controller binds it at the next update and enters its default states again.
#pragma once

#include <memory>
#include <string_view>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/scene/Component.h"

namespace Engine
{
namespace detail
{
class AnimatorRuntime;
}

class Animator : public Component
{
public:
    std::shared_ptr<AnimatorController> controller;

    static void Reflect(TypeBuilder<Animator>& b)
    {
        b.Name("Engine.Animator").Base<Component>().Field("controller", &Animator::controller);
    }

    Animator();
    ~Animator() override;
    bool MovesObject() const override { return true; }

    // ---- parameters, by StringToHash(name) or by name
    // Setting a parameter the controller does not declare, or of the other kind, logs a warning
    // (once per animator and parameter) and does nothing; reading one gives 0 / false.
    void SetFloat(int id, float value);
    void SetBool(int id, bool value);
    float GetFloat(int id) const;
    bool GetBool(int id) const;
    void SetFloat(std::string_view name, float value);
    void SetBool(std::string_view name, bool value);
    float GetFloat(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    bool HasParameter(int id) const;

    // ---- states
    int LayerCount() const;
    // The state that plays in `layer` (the destination while a cross-fade runs); before the
    // first update, the default state at time 0. Without a controller, or for a layer that does
    // not exist, an empty record. The reference holds until the controller is bound again.
    const AnimatorStateInfo& GetCurrentStateInfo(int layer) const;
    // Whether a cross-fade runs in `layer`.
    bool IsInTransition(int layer) const;

    // ---- hooks
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;

    // One update by `deltaTime` seconds (see the top of the file).
    void Advance(float deltaTime);
    detail::AnimatorRuntime* Runtime() const;

    mutable std::unique_ptr<detail::AnimatorRuntime> runtime_;
};
} // namespace Engine
