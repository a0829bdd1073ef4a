// The world: the live scene objects, the clock, timed routines, deferred destruction and the
// order of one frame. Exactly one world is current at a time; Time, Random and scene searches
// read the current one.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/FrameStatistics.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Systems.h"
#include "engine/scene/Time.h"

namespace Engine
{
class World
{
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    void MakeCurrent();

    // ---- the parts the frame drives (each may be absent), in the order of the frame
    PlatformPump* platform = nullptr;
    PhysicsSystem* physics = nullptr;
    PointerDispatcher* ui = nullptr;
    FrameUpdater* animation = nullptr;
    FrameUpdater* tweens = nullptr;
    FrameUpdater* audio = nullptr;
    RenderSystem* renderer = nullptr;

    // ---- objects
    // A new empty, active object (a root unless `parent` is given, keeping local placement 0).
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    // A copy of `original` (a template or a live object) and everything below it, named
    // "<name>(copy)". References inside the copied tree point into the copy. The copy's hooks
    // (creation, enabling) run before this returns.
    // - at the original's world position and rotation (for a template: its own), as a root:
    SceneObject* Instantiate(const SceneObject& original);
    // - under `parent`, keeping the original's local placement relative to it (or its world
    //   placement with `worldPositionStays`):
    SceneObject* Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays = false);
    // - at a world position and rotation, optionally under a parent:
    SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                             Transform* parent = nullptr);
    // The same for the template of a component: returns the copy's matching component.
    template <class T>
    T* Instantiate(const T& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
    template <class T> T* Instantiate(const T& original, Transform* parent, bool worldPositionStays = false);
    template <class T> T* Instantiate(const T& original);
    // Copies several roots at once, keeping their names (how a scene file is put into the world).
    std::vector<SceneObject*> InstantiateRoots(const std::vector<const SceneObject*>& originals);

    // Marks `object` for destruction at the end of the frame, or after `delay` seconds of game
    // time. Destroying a scene object destroys everything below it.
    void Destroy(Object* object, float delay = 0.0f);
    // Keeps a root object (and everything below it) through ClearScene.
    void DontDestroyOnLoad(SceneObject* object);
    // Destroys every root object that does not survive the loading of another scene.
    void ClearScene();

    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }
    // The first component of type T (in creation order) on an object active in its hierarchy.
    template <class T> T* FindFirstObjectOfType() const;
    // The first root object with `name`, searching active roots only.
    SceneObject* FindRoot(const std::string& name) const;

    // ---- the frame
    // Runs one frame of `unscaledDeltaTime` real seconds, in the engine's frame order:
    //   1. platform events and the pointer of the frame
    //   2. first-frame hooks
    //   3. physics steps: step hooks, simulation, contacts, routines waiting for the step
    //   4. the pointer handed to the UI's widgets
    //   5. frame hooks, then routines waiting for a frame or for seconds
    //   6. animation controllers, then tweens, then audio
    //   7. rendering: the scene, then the UI
    //   8. routines waiting for the end of the frame
    //   9. deferred destruction
    void RunFrame(float unscaledDeltaTime);
    // Tells every component that the application was paused or resumed (its OnPause hook).
    void SetPaused(bool paused);
    // Whether the application is in the background, as the platform running the world says
    // (false without one).
    bool InBackground() const { return platform && platform->InBackground(); }

    // ---- the game's pause
    // A paused world stands still without touching the time scale: no game time passes, and
    // no physics steps, routines, animation or tweens run, nor first-frame and frame hooks of
    // components other than those that run while paused (Component::RunsWhilePaused: a pause
    // menu). The platform step, the UI's pointer, audio (which holds what the pause holds),
    // rendering and deferred destruction go on. Set from anywhere; it takes effect from the
    // next frame, and the first frame after a resume passes one ordinary frame time (no jump).
    void SetGamePaused(bool paused)
    {
        if (paused == gamePaused_)
            return;
        gamePaused_ = paused;
        gamePausedCallback.Raise(paused);
    }
    bool GamePaused() const { return gamePaused_; }
    // Each change of the game's pause, as it is set.
    EventSink<bool> GamePausedCallback() { return gamePausedCallback.Sink(); }
    // Destroys what is marked now, outside a frame (tests and shutdown).
    void FlushDestroyed();

    // ---- figures
    // What the last frame took (see FrameStatistics.h).
    const FrameStatistics& LastFrame() const { return lastFrame_; }
    // The scene objects in the world now, not counting those on their way out.
    size_t ObjectCount() const;

    Clock& GetClock() { return clock_; }
    const Clock& GetClock() const { return clock_; }
    RoutineScheduler& Routines() { return routines_; }

    // Calls a hook of `component`, logging an exception it throws instead of passing it on.
    static void Invoke(Component& component, void (Component::*hook)());

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    SceneObject* Attach(std::unique_ptr<SceneObject> object, Transform* parent);
    // A copy of `original` named "<name>(copy)", in the world under `parent`, not yet activated.
    SceneObject* AttachCopy(const SceneObject& original, Transform* parent);
    void EnterWorld(SceneObject& object);
    void RegisterComponent(Component& component);
    // Takes a destroyed component out of the world's lists.
    void UnregisterComponent(Component& component);
    // Runs the creation and enabling hooks of everything in `object`'s tree that has become active.
    void Activate(SceneObject& object);
    void Deactivate(SceneObject& object);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void DestroyNow(Object& object);
    void DestroyObjectTree(SceneObject& object);
    void RunFirstFrameHooks(bool paused);
    void RunPhysicsSteps();
    void RunFrameHooks(bool paused);
    std::vector<Component*>& Scratch();
    void ReleaseScratch();

    Clock clock_;
    FrameStatistics lastFrame_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> components_; // every component in the world, in creation order
    size_t deadComponents_ = 0;
    // The components whose frame and physics-step hooks are called, in creation order. Every
    // component joins both and leaves one once its hook there turns out to be the default one.
    struct HookList
    {
        std::vector<Component*> components; // emptied places are squeezed out when they are many
        size_t emptied = 0;
        void Join(Component& component, size_t& index);
        void Leave(size_t& index);
        void Squeeze(size_t Component::*index);
    };
    HookList frameHooks_, physicsHooks_;
    std::vector<Ref<Component>> firstFramePending_;
    std::vector<Ref<Component>> firstFrameBatch_;
    std::vector<Ref<Component>> heldBack_; // first frames that wait for the end of a pause
    bool gamePaused_ = false;
    Event<bool> gamePausedCallback;
    std::vector<std::pair<Object*, std::shared_ptr<LifeToken>>> destroyQueue_;
    std::vector<std::pair<Object*, std::shared_ptr<LifeToken>>> destroyBatch_;
    struct DelayedDestroy
    {
        double dueTime;
        Ref<SceneObject> object;
        Ref<Component> component;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::deque<std::vector<Component*>> scratch_; // a deque: nested hooks never move an outer list
    size_t scratchDepth_ = 0;
    World* previous_ = nullptr;
};

template <class T> T* World::FindFirstObjectOfType() const
{
    for (Component* component : components_)
        if (component && component->Owner().ActiveInHierarchy() && !component->IsDestroyRequested())
            if (T* typed = dynamic_cast<T*>(component))
                return typed;
    return nullptr;
}

namespace detail
{
// The component of `copy` that stands where `original` stood on the object that was copied.
Component* MatchingComponent(const Component& original, SceneObject& copy);
} // namespace detail

template <class T> T* World::Instantiate(const T& original, Vector3 position, Quaternion rotation, Transform* parent)
{
    SceneObject* copy = Instantiate(original.Owner(), position, rotation, parent);
    return dynamic_cast<T*>(detail::MatchingComponent(original, *copy));
}

template <class T> T* World::Instantiate(const T& original, Transform* parent, bool worldPositionStays)
{
    SceneObject* copy = Instantiate(original.Owner(), parent, worldPositionStays);
    return dynamic_cast<T*>(detail::MatchingComponent(original, *copy));
}

template <class T> T* World::Instantiate(const T& original)
{
    SceneObject* copy = Instantiate(original.Owner());
    return dynamic_cast<T*>(detail::MatchingComponent(original, *copy));
}
} // namespace Engine
