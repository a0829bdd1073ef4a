// The base of every component: belongs to one scene object, has an enabled flag and the hooks
// that the world calls in its frame order.
#pragma once

#include <cstdint>

#include "engine/base/Reflection.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Routine.h"

namespace Engine
{
class SceneObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Object
{
public:
    using ReflectRoot = Component;
    static constexpr TypeKind kReflectKind = TypeKind::Component;
    static void Reflect(TypeBuilder<Component>& b)
    {
        b.Name("Engine.Component").Field("enabled", &Component::enabled_);
    }

    Component() = default;
    ~Component() override;

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;
    World* GetWorld() const;

    bool Enabled() const { return enabled_; }
    // Enabling or disabling runs OnEnable / OnDisable when the object is active in a world.
    void SetEnabled(bool enabled);
    // Enabled, on an object active in its hierarchy, in a world.
    bool IsActiveAndEnabled() const;
    // Whether the component is on its way out: its own destruction, or that of its object or of
    // one of the object's parents, has been requested (it goes at the end of the frame).
    bool IsLeaving() const;

    template <class T> T* GetComponent() const;
    // Whether the type may do something in OnTriggerBegin / OnCollisionBegin: false once the
    // default hook has run, so that the physics world calls it no more.
    bool HasTriggerHook() const { return !triggerHookEmpty_; }
    bool HasCollisionHook() const { return !collisionHookEmpty_; }

    // ---- timed routines
    // Runs the routine's first step now and keeps it running on this component.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // First-frame hooks that are due in the same frame run in ascending order of this number
    // (then in creation order), so that a service can be ready before its users start.
    virtual int StartupOrder() const { return 0; }
    // Whether the component's first-frame and frame hooks run while the world is paused
    // (World::SetGamePaused): a pause menu does, the game does not.
    virtual bool RunsWhilePaused() const { return false; }
    // Whether the component moves its object and what hangs below it as time goes (a rigid body,
    // an animator, a path follower). The renderer merges the meshes that nothing moves into a few
    // when it first meets them (a merged mesh that changes all the same leaves the merge).
    virtual bool MovesObject() const { return false; }

    // ---- content
    // Called by the content loader on the prototypes of a template or scene once its file is
    // built (fields read, references resolved, overrides applied), so that a component whose
    // authored values do not fit together (a distance past the end of the path it refers to)
    // is refused with an error naming the file and the place: report it through
    // `context.Fail(place.Of("field"), message)`. Not called on copies in a world.
    virtual void AfterLoad(LoadContext&, const ContentPlace&) const {}

    // ---- hooks, in the order the world calls them
    // Once, when the object is first active in a world, before anything else.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    // Once, before the component's first OnPhysicsStep or OnFrame.
    virtual void OnFirstFrame() {}
    // The two hooks of every step and frame. What they do by default is nothing but tell the
    // world so, and it calls them no more: a type that has nothing to do there costs nothing
    // (an override does not call these).
    virtual void OnPhysicsStep() { physicsStepHookEmpty_ = true; }
    virtual void OnFrame() { frameHookEmpty_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The application went to the background (true) or came back (false).
    virtual void OnPause(bool) {}
    // A trigger contact began between a collider of this object and `other`.
    virtual void OnTriggerBegin(Collider&) { triggerHookEmpty_ = true; }
    // A solid contact began between this object and another. Like the step and frame hooks, the
    // two contact hooks by default tell the physics world that the type has nothing to do there,
    // and it calls them no more.
    virtual void OnCollisionBegin(const Collision&) { collisionHookEmpty_ = true; }

private:
    friend class SceneObject;
    friend class World;
    friend class RoutineScheduler;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    // Lifecycle as the world has run it.
    bool created_ = false;
    bool enabledInWorld_ = false; // OnEnable has run and OnDisable has not since
    bool firstFrameDone_ = false;
    bool firstFramePending_ = false;
    // The default hooks ran: the type does not override them.
    bool physicsStepHookEmpty_ = false;
    bool frameHookEmpty_ = false;
    bool triggerHookEmpty_ = false;
    bool collisionHookEmpty_ = false;
    size_t worldIndex_ = 0;              // place in the world's component list
    size_t frameHookIndex_ = SIZE_MAX;   // place in the world's list of frame hooks, while in it
    size_t physicsHookIndex_ = SIZE_MAX; // place in the world's list of physics-step hooks, while in it
    // The first of the component's running routines (the scheduler links the rest).
    mutable uint32_t firstRoutine_ = UINT32_MAX;
};
} // namespace Engine

// Component users get the scene object too.
#include "engine/scene/SceneObject.h"
