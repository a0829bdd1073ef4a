// Internal to engine/physics: the state behind a PhysicsWorld. It keeps a record per rigid body
// and collider, turns changes of the components and of their objects into changes of the
// library's world before each step, steps it, writes the motion back and finds the contacts.
//
// Structural changes (colliders added, removed, resized, re-parented; rigid bodies enabled) are
// queued and carried out together before the next step or query; settings of a rigid body and
// its motion reach the library at once. One class in several files, a file a concern: the
// records and their queues (PhysicsState.cpp), where they take part in the library's world
// (PhysicsPlacement.cpp), sleep (PhysicsSleep.cpp), pair filters (PhysicsFilters.cpp), the step
// (PhysicsStep.cpp); the library's own classes as the state changes them are PhysicsLibrary.h.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/PhysicsRecords.h"

class btBroadphaseProxy;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btVector3;

namespace Engine
{
class Collider;
class SceneObject;
} // namespace Engine

namespace Engine::detail
{
// The rigid body that a collider on `object` belongs to: the first live one on the object or
// above it, or nullptr.
Rigidbody* FindAttachedRigidbody(const SceneObject& object);

class PhysicsState
{
public:
    PhysicsState();
    ~PhysicsState();
    PhysicsState(const PhysicsState&) = delete;
    PhysicsState& operator=(const PhysicsState&) = delete;

    // ---- rigid bodies (from the component's hooks and setters)
    void EnableBody(Rigidbody& rigidbody);
    void DisableBody(Rigidbody& rigidbody);
    void DestroyBody(Rigidbody& rigidbody);
    void BodySettingsChanged(BodyRecord& body);
    Vector3 Velocity(const BodyRecord& body) const;
    void SetVelocity(BodyRecord& body, Vector3 velocity);
    Vector3 AngularVelocity(const BodyRecord& body) const;
    void SetAngularVelocity(BodyRecord& body, Vector3 velocity);
    void AddForce(BodyRecord& body, Vector3 force, ForceMode mode);
    void MovePosition(BodyRecord& body, Vector3 position);
    void MoveRotation(BodyRecord& body, Quaternion rotation);
    Vector3 Position(const BodyRecord& body) const;
    Quaternion Rotation(const BodyRecord& body) const;

    // ---- colliders
    void EnableCollider(Collider& collider);
    void DisableCollider(Collider& collider);
    void DestroyCollider(Collider& collider);
    void ColliderChanged(Collider& collider);

    // ---- the world
    void Simulate(float step);
    void DispatchContacts();
    // Carries out the queued structural changes now, as the next step would first.
    void CarryOutChanges();
    Vector3 Gravity() const { return gravity_; }
    void SetGravity(Vector3 gravity);
    void SetLayersCollide(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                 bool hitTriggers);
    const PhysicsWorld::StepCounters& Counters() const { return counters_; }
    int SimulatedBodies() const { return static_cast<int>(simulated_.size()); }
    int SleepingBodies() const { return sleeping_; }

    // The collider that a library object (and, for a body, the index of its shape) stands for.
    static ColliderRecord* ColliderAt(const btCollisionObject* object, int shapeIndex);

private:
    struct Library;

    // ---- queues
    void QueueBody(BodyRecord& body);
    void QueueCollider(ColliderRecord& collider);
    // Colliders at and below `root` look up their rigid body again.
    void QueueSubtree(SceneObject& root);
    // Takes in components that were enabled before this world was installed.
    void Adopt();
    // Notices re-parenting and scale changes of enabled colliders.
    void CheckColliders();
    // Carries out the queued structural changes.
    void Flush();

    // ---- colliders: where they take part (PhysicsPlacement.cpp)
    void UpdateCollider(ColliderRecord& collider);
    void ResolveHolder(ColliderRecord& collider);
    bool HierarchyChanged(const ColliderRecord& collider) const;
    void BuildShape(ColliderRecord& collider, Vector3 scale);
    void PlaceOwnObject(ColliderRecord& collider, ColliderPlacement placement);
    void ParkOwnObject(ColliderRecord& collider);
    void OffsetFromBody(ColliderRecord& collider, const BodyRecord& body) const;
    void Retire(btCollisionShape* shape);

    // ---- bodies: shape, settings, bounds, parking (PhysicsPlacement.cpp)
    // Whether an enabled body has nothing to do in the simulation: kinematic, not moved by code,
    // and no collider of its takes part.
    bool SitsOut(const BodyRecord& body) const;
    void UpdateBody(BodyRecord& body);
    void RebuildShape(BodyRecord& body);
    // An object's bounds in the broadphase as the library reckons them.
    void BoundsOf(const btCollisionObject& object, btVector3& low, btVector3& high) const;
    // Gives an object's place in the broadphase its present bounds without looking for pairs.
    void UpdateBounds(btCollisionObject& object);
    void ApplySettings(BodyRecord& body);
    // Gives a body its settings and, unless it is parked, its place in the library's world.
    void Insert(BodyRecord& body);
    void EnterWorld(BodyRecord& body);
    void LeaveSimulation(BodyRecord& body);
    void Park(BodyRecord& body);
    void Unpark(BodyRecord& body);

    // ---- leaving the library's world (PhysicsPlacement.cpp)
    // Takes a library object out of every pair now and out of the library's world at the next
    // flush, together with the others retired until then; the object (and `compound`) is freed then.
    void RetireObject(btCollisionObject* object, btCompoundShape* compound);
    // Takes the retired objects and the parked bodies that are still there out of the library's
    // world, after the flush has dropped their pairs.
    void RemoveLeavingObjects();

    // ---- sleep (PhysicsSleep.cpp)
    // A body in the simulation is awake from now on: a dynamic one that slept moves again.
    void Wake(BodyRecord& body);
    // Wakes `object` if it is a sleeping body.
    void WakeSleeping(const btCollisionObject& object);
    // Wakes the sleeping bodies in contact with `object`, which code is about to move, change or
    // take away (one pass over the contacts: objects that merely fall quiet are served by the
    // pass that drops their pairs).
    void WakeTouching(const btCollisionObject& object);

    // ---- pair filters (PhysicsFilters.cpp)
    void BodyFilter(const BodyRecord& body, int& group, int& mask) const;
    void ColliderFilter(const ColliderRecord& collider, int& group, int& mask) const;
    void SetFilter(btCollisionObject& object, int group, int mask, bool force = false);
    // Whether an object's filter lets it touch anything (one that does not has no pairs once the
    // flush has dropped them).
    static bool Touches(const btBroadphaseProxy& proxy);
    void DropQuietPairs();

    // ---- the step (PhysicsStep.cpp)
    void SyncBodies();
    void SyncOwnObjects();
    void WriteBack();

    std::unique_ptr<Library> library_;
    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    std::vector<ColliderRecord*> enabledColliders_; // checked each step for re-parenting and scale
    std::vector<ColliderRecord*> placedColliders_;  // with an object of their own (static, triggers of bodies)
    std::vector<BodyRecord*> dirtyBodies_;
    std::vector<ColliderRecord*> dirtyColliders_;
    std::vector<btCollisionShape*> retired_; // shapes freed once no body uses them any more
    struct RetiredObject
    {
        btCollisionObject* object;
        btCompoundShape* compound;
    };
    std::vector<RetiredObject> retiredObjects_;
    std::vector<btCollisionObject*> scratchObjects_;
    // Records of destroyed components, freed after the next flush (the queues may still hold them).
    std::vector<std::unique_ptr<BodyRecord>> goneBodies_;
    std::vector<std::unique_ptr<ColliderRecord>> goneColliders_;
    bool quietPairs_ = false;            // an object stopped touching anything since the last flush
    std::vector<BodyRecord*> simulated_; // the bodies that are not parked
    std::vector<BodyRecord*> leaving_;   // parked bodies that leave the library's world at the next flush
    std::vector<Collider*> scratchColliders_;
    std::vector<ColliderRecord*> scratchShapes_;
    ContactTracker contacts_;
    PhysicsWorld::StepCounters counters_;
    uint32_t layerMasks_[32];
    bool filtersDirty_ = false; // the layer matrix changed: every filter is set again
    bool forceFilters_ = false; // during the flush that does so
    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    uint32_t nextContactId_ = 1;
    bool adopted_ = false;
    int sleeping_ = 0; // bodies asleep after the last step
};
} // namespace Engine::detail
