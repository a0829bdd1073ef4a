// The physics world: simulates the rigid bodies and colliders of one World and reports the
// contacts that begin to their components.
//
//     Engine::PhysicsWorld physics;
//     world.physics = &physics;   // the world steps it in its frame order
//
// Each physics step: transforms that code has changed (static colliders, kinematic bodies,
// teleported dynamic bodies, scales, re-parenting) are taken into the simulation, it advances by
// the fixed step, and dynamic bodies write their placement back to their transforms. Then the
// contacts that began in that step are dispatched: OnTriggerBegin when either collider is a
// trigger, OnCollisionBegin otherwise, to the components of the collider's own object and, if
// different, of the object that carries its rigid body, on both sides. A pair that keeps touching
// reports nothing more; after the pair has separated, a new contact begins again.
//
// Which pairs report contacts: every pair of colliders of different rigid bodies, or of a body and
// a static collider, whose layers do not ignore each other. Two static colliders never touch.
// Kinematic bodies report contacts with static colliders and other kinematic bodies too, though
// neither side is pushed.
//
// Install it before the world runs its first frame; objects made before it are taken in then.
// It must outlive the world's frames (clear world.physics before destroying it early).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Systems.h"

namespace Engine
{
class World;

namespace detail
{
class PhysicsState;
}

class PhysicsWorld final : public PhysicsSystem
{
public:
    static constexpr int LayerCount = 32;
    static constexpr uint32_t AllLayers = 0xffffffffu;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics world installed on `world`, or nullptr.
    static PhysicsWorld* Of(const World* world);

    // ---- the world's frame drives these
    void Simulate(float step) override;
    void DispatchContacts() override;
    // Carries out the structural changes queued since the last step (bodies and colliders that
    // came, went or changed: a burst's parts turning physical), so that the next step, in the
    // next frame as a rule, does not carry them too.
    void AfterSteps() override;

    // ---- settings
    // (0, -9.81, 0) by default.
    Vector3 Gravity() const;
    void SetGravity(Vector3 gravity);
    // Colliders on layers `layerA` and `layerB` (the same layer is allowed) stop touching each
    // other, or touch again with `ignore` false. Layers are 0 to 31; others are refused with an
    // error in the log.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool IsLayerCollisionIgnored(int layerA, int layerB) const;
    // The layers whose colliders touch colliders on `layer` (bit n = layer n): a mask for a ray
    // that looks for what such a collider would meet.
    uint32_t LayersTouching(int layer) const;

    // ---- queries
    // The nearest collider that a ray from `origin` along `direction` meets within `maxDistance`,
    // among the layers in `layerMask` (bit n = layer n), triggers only when asked. Bodies are seen
    // where the last step left them, static colliders where they stand now.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask = AllLayers,
                 bool hitTriggers = false);

    // ---- what the steps cost (benchmarks and profiling)
    struct StepCounters
    {
        int64_t steps = 0;
        // Wall-clock seconds spent inside the physics library's own step, over all steps.
        double librarySeconds = 0;
        // ... and in the engine's own part of the steps around it: taking in the changes of
        // the components and transforms, writing the motion back and finding the contacts (not
        // the contact hooks, which are the game's).
        double engineSeconds = 0;
    };
    const StepCounters& Counters() const;
    // The rigid bodies taking part in the simulation now: enabled ones, less the kinematic bodies
    // that sit out (see Rigidbody.h).
    int SimulatedBodies() const;
    // The bodies among them that were asleep after the last step (see Rigidbody.h).
    int SleepingBodies() const;

private:
    friend class Rigidbody;
    friend class Collider;

    std::unique_ptr<detail::PhysicsState> state_;
};
} // namespace Engine
