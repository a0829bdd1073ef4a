// Internal to engine/physics: what the physics world keeps for each rigid body and collider.
// Records live from a component's first enabling to its destruction; a disabled one is kept out
// of the simulation ("parked") with its library objects intact, so that pooled objects come back
// without allocating. An enabled kinematic body that has no part to play (no collider of its
// takes part and code does not move it through the body) is parked too until it has one. A
// parked body keeps its place in the library's broadphase, touching nothing, but is set aside
// from the library's lists of objects and bodies, which the library walks every step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Ref.h"

class btCollisionShape;
class btCompoundShape;
class btCollisionObject;
class btRigidBody;

namespace Engine
{
class Collider;
class Rigidbody;
class SceneObject;
} // namespace Engine

namespace Engine::detail
{
struct BodyRecord;

// A record's place in a list it is not in.
inline constexpr size_t NotListed = SIZE_MAX;

// Tags in the library objects' user index, telling which record their user pointer is.
inline constexpr int BodyTag = 1;
inline constexpr int ColliderTag = 2;
// An object whose component is gone, waiting to leave the library's world at the next flush.
inline constexpr int RetiredTag = 3;
// In a library object's second user index while it leaves the library's world.
inline constexpr int LeavingMark = 1;

// Where a collider takes part in the simulation.
enum class ColliderPlacement : uint8_t
{
    Out,         // not simulated: disabled, inactive, or its rigid body is
    BodyShape,   // a shape of its rigid body's collision object (solid colliders of a body)
    Static,      // its own fixed collision object (no rigid body above it)
    BodyTrigger, // its own collision object, carried along by its rigid body (triggers of a body)
};

// Where a rigid body stands in the library's world.
enum class BodyPresence : uint8_t
{
    Out,      // not in it at all
    SetAside, // parked: in its broadphase, touching nothing, but out of its lists of objects and
              // bodies, so that the library's passes over them do not meet it
    In,       // in it, simulated (or parked since the last flush)
};

struct ColliderRecord
{
    Collider* collider = nullptr; // nullptr once the component is destroyed
    size_t index = 0;             // place in PhysicsState::colliders_
    size_t enabledAt = NotListed; // place in PhysicsState::enabledColliders_
    size_t placedAt = NotListed;  // place in PhysicsState::placedColliders_
    uint32_t contactId = 0;       // new each time the collider enters, so its contacts begin again
    bool enabled = false;         // between the component's OnEnable and OnDisable
    bool attachDirty = true;      // the rigid body it belongs to must be looked up again
    bool shapeDirty = true;       // the shape must be built again
    bool queued = false;          // in PhysicsState::dirtyColliders_

    // Resolved by the last look-up.
    Ref<Rigidbody> holder;               // the rigid body it belongs to, enabled or not
    bool hasHolder = false;              // whether it had one (the Ref empties when it dies)
    BodyRecord* body = nullptr;          // the holder's record, once the holder has one
    BodyRecord* shapeOf = nullptr;       // the body whose built shape holds `shape`
    std::vector<SceneObject*> ancestors; // parents up to the holder's object (or the root)
    int layer = 0;                       // checked to 0..31
    bool trigger = false;
    const uint32_t* layerMasks = nullptr; // the world's matrix: bit m of [n] when layers n, m collide

    // Built for the simulation.
    btCollisionShape* shape = nullptr;   // owned
    Vector3 builtScale{0, 0, 0};         // the object's world scale that `shape` was built for
    float inscribedRadius = 0;           // of `shape`: the continuous sweep fits inside it
    btCollisionObject* object = nullptr; // owned: its own object when static or a body's trigger
    ColliderPlacement placement = ColliderPlacement::Out;
    int childIndex = -1;             // its place among the body's shapes
    Vector3 offsetPosition{0, 0, 0}; // its placement relative to the body's object
    Quaternion offsetRotation{1, 0, 0, 0};
    Vector3 lastPosition{0, 0, 0}; // the placement last given to its own object
    Quaternion lastRotation{1, 0, 0, 0};
};

struct BodyRecord
{
    Rigidbody* rigidbody = nullptr; // nullptr once the component is destroyed
    size_t index = 0;               // place in PhysicsState::bodies_
    bool enabled = false;           // between the component's OnEnable and OnDisable
    bool parked = true;             // out of the simulation
    BodyPresence presence = BodyPresence::Out;
    bool leaving = false;      // parked, and in PhysicsState::leaving_ to be set aside at the next flush
    bool movedByCode = false;  // MovePosition / MoveRotation were used: it takes part while enabled
    bool queued = false;       // in PhysicsState::dirtyBodies_
    size_t simulatedIndex = 0; // place in PhysicsState::simulated_ while not parked
    bool stale = false;        // its built shape must be made again
    bool massWarned = false;

    btRigidBody* rigidBody = nullptr;           // owned
    btCompoundShape* compound = nullptr;        // owned when the body has several shapes or offset ones
    std::vector<ColliderRecord*> attached;      // colliders whose holder this body is
    std::vector<ColliderRecord*> shapes;        // solid colliders in its collision shape, in order
    std::vector<btCollisionShape*> builtShapes; // the shape of each, as built
    float sweepRadius = 0;                      // of the continuous sweep (0: none)

    Vector3 lastPosition{0, 0, 0}; // the transform's placement as the simulation last saw it
    Quaternion lastRotation{1, 0, 0, 0};
    bool hasTargetPosition = false;
    bool hasTargetRotation = false;
    Vector3 targetPosition{0, 0, 0};
    Quaternion targetRotation{1, 0, 0, 0};
    Vector3 pendingForce{0, 0, 0}; // Force and Acceleration for the next step
    Vector3 stepVelocity{0, 0, 0}; // velocity as the step began (reported in contacts)
};
} // namespace Engine::detail
