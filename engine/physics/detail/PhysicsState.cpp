// The records of a physics world: a record per rigid body and collider, made, changed and
// freed from the components' hooks, and the structural changes they queue until the next step
// or query. Where the records take part in the library's world is PhysicsPlacement.cpp, sleep
// PhysicsSleep.cpp, the pair filters PhysicsFilters.cpp, the step PhysicsStep.cpp.
#include "engine/physics/detail/PhysicsState.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/detail/LibraryMemory.h"
#include "engine/physics/detail/PhysicsLibrary.h"
#include "engine/physics/detail/PhysicsTuning.h"
#include "engine/physics/detail/RecordLists.h"
#include "engine/scene/World.h"

namespace Engine::detail
{
namespace
{
// The room each of the state's lists starts with.
constexpr size_t ListRoom = 256;

void CollectEnabled(SceneObject& object, std::vector<Rigidbody*>& bodies, std::vector<Collider*>& colliders)
{
    for (const auto& component : object.Components())
    {
        if (!component->IsActiveAndEnabled() || component->IsDestroyRequested())
            continue;
        if (auto* body = dynamic_cast<Rigidbody*>(component.get()))
            bodies.push_back(body);
        else if (auto* collider = dynamic_cast<Collider*>(component.get()))
            colliders.push_back(collider);
    }
    for (const auto& child : object.Children())
        CollectEnabled(*child, bodies, colliders);
}
} // namespace

Rigidbody* FindAttachedRigidbody(const SceneObject& object)
{
    for (const SceneObject* walk = &object; walk; walk = walk->Parent())
        for (const auto& component : walk->Components())
            if (auto* body = dynamic_cast<Rigidbody*>(component.get()))
                if (body->IsAlive() && !body->IsDestroyRequested())
                    return body;
    return nullptr;
}

// ---- life of the state --------------------------------------------------------------------

PhysicsState::PhysicsState()
{
    static const bool libraryHooked = []
    {
        btAlignedAllocSetCustom(LibraryAllocate, LibraryFree);
        gCompoundChildShapePairCallback = ChildShapesCollide;
        gCompoundCompoundChildShapePairCallback = ChildShapesCollide;
        gDeactivationTime = SleepSeconds;
        return true;
    }();
    (void)libraryHooked;

    library_ = std::make_unique<Library>();
    library_->pairManifolds.reserve(8);
    library_->world.setGravity(ToBullet(gravity_));
    library_->world.getSolverInfo().m_numIterations = SolverIterations;
    // Static objects only change when code moves them; their bounds are refreshed then.
    library_->world.setForceUpdateAllAabbs(false);
    library_->world.getPairCache()->setOverlapFilterCallback(&library_->filter);
    // The broadphase looks for the pairs of objects that moved or changed in the step, over its
    // whole trees at once, instead of around each object as it moves: after a burst that visits
    // each overlap once instead of each object's way down the tree.
    library_->broadphase.m_deferedcollide = true;
    std::fill(std::begin(layerMasks_), std::end(layerMasks_), 0xffffffffu);
    // Room for the bodies of a few walls bursting or going at once, so that play does not grow them.
    for (auto* list : {&dirtyBodies_, &simulated_, &leaving_})
        list->reserve(ListRoom);
    for (auto* list : {&dirtyColliders_, &enabledColliders_, &placedColliders_})
        list->reserve(ListRoom);
    retired_.reserve(ListRoom);
    retiredObjects_.reserve(ListRoom);
    scratchObjects_.reserve(ListRoom);
    goneBodies_.reserve(ListRoom);
    goneColliders_.reserve(ListRoom);
}

PhysicsState::~PhysicsState()
{
    // As at a flush: the pairs of objects that fell quiet (those retired among them) go first,
    // with the algorithms they hold, before the objects leave.
    DropQuietPairs();
    RemoveLeavingObjects();
    btDiscreteDynamicsWorld& world = library_->world;
    for (auto& body : bodies_)
    {
        if (body->rigidbody)
        {
            body->rigidbody->record_ = nullptr;
            body->rigidbody->physics_ = nullptr;
        }
        if (body->presence != BodyPresence::Out)
            world.removeRigidBody(body->rigidBody);
        delete body->rigidBody;
        delete body->compound;
    }
    for (auto& collider : colliders_)
    {
        if (collider->collider)
        {
            collider->collider->record_ = nullptr;
            collider->collider->physics_ = nullptr;
        }
        if (collider->object)
        {
            world.removeCollisionObject(collider->object);
            delete collider->object;
        }
        delete collider->shape;
    }
    for (btCollisionShape* shape : retired_)
        delete shape;
}

// ---- rigid bodies -------------------------------------------------------------------------

void PhysicsState::EnableBody(Rigidbody& rigidbody)
{
    BodyRecord* body = rigidbody.record_;
    if (!body)
    {
        auto made = std::make_unique<BodyRecord>();
        body = made.get();
        body->rigidbody = &rigidbody;
        body->index = bodies_.size();
        Transform& transform = rigidbody.GetTransform();
        btRigidBody::btRigidBodyConstructionInfo info(rigidbody.mass, nullptr, &library_->placeholder);
        info.m_startWorldTransform = ToBullet(transform.Position(), transform.Rotation());
        body->rigidBody = new btRigidBody(info);
        body->rigidBody->setUserPointer(body);
        body->rigidBody->setUserIndex(BodyTag);
        body->rigidBody->setLinearVelocity(ToBullet(rigidbody.velocity_));
        body->rigidBody->setAngularVelocity(ToBullet(rigidbody.angularVelocity_));
        bodies_.push_back(std::move(made));
        rigidbody.record_ = body;
        rigidbody.physics_ = this;
        Insert(*body);
    }
    body->enabled = true;
    // A dynamic body takes part at once; whether a kinematic one has a part to play is seen at
    // the flush, once its colliders have found it.
    if (!rigidbody.isKinematic)
        Unpark(*body);
    QueueBody(*body);
    QueueSubtree(rigidbody.Owner());
}

void PhysicsState::DisableBody(Rigidbody& rigidbody)
{
    BodyRecord* body = rigidbody.record_;
    if (!body)
        return;
    body->enabled = false;
    Park(*body);
    QueueBody(*body);
    QueueSubtree(rigidbody.Owner());
}

void PhysicsState::DestroyBody(Rigidbody& rigidbody)
{
    // Colliders that counted on this body (also before it had a record) look again.
    QueueSubtree(rigidbody.Owner());
    BodyRecord* body = rigidbody.record_;
    if (!body)
        return;
    for (ColliderRecord* collider : body->attached)
    {
        collider->body = nullptr;
        collider->holder = nullptr;
        collider->hasHolder = false;
        collider->attachDirty = true;
        if (collider->shapeOf == body)
            collider->shapeOf = nullptr;
        if (collider->placement == ColliderPlacement::BodyShape)
            collider->placement = ColliderPlacement::Out;
        QueueCollider(*collider);
    }
    for (ColliderRecord* collider : body->shapes)
        if (collider->shapeOf == body)
            collider->shapeOf = nullptr;
    LeaveSimulation(*body);
    body->leaving = false; // it leaves as a retired object
    RetireObject(body->rigidBody, body->compound);
    rigidbody.record_ = nullptr;
    rigidbody.physics_ = nullptr;
    // The record may still be queued: it goes after the next flush, which passes it by.
    body->rigidbody = nullptr;
    goneBodies_.push_back(SwapRemove(bodies_, body->index));
}

void PhysicsState::BodySettingsChanged(BodyRecord& body)
{
    // Turning kinematic or dynamic happens in place: the body keeps its shape and its place in the
    // library's world.
    ApplySettings(body);
    if (body.enabled && body.parked && !body.rigidbody->isKinematic)
        Unpark(body); // a dynamic body always takes part (so that forces given now count)
    Wake(body);
    int group = 0, mask = 0;
    BodyFilter(body, group, mask);
    SetFilter(*body.rigidBody, group, mask);
    // Whether a kinematic body still has a part to play is seen at the flush.
    QueueBody(body);
}

// ---- colliders ----------------------------------------------------------------------------

void PhysicsState::EnableCollider(Collider& collider)
{
    ColliderRecord* record = collider.record_;
    if (!record)
    {
        auto made = std::make_unique<ColliderRecord>();
        record = made.get();
        record->collider = &collider;
        record->index = colliders_.size();
        record->layerMasks = layerMasks_;
        colliders_.push_back(std::move(made));
        collider.record_ = record;
        collider.physics_ = this;
    }
    record->enabled = true;
    Join(enabledColliders_, *record, &ColliderRecord::enabledAt);
    record->contactId = nextContactId_++;
    record->attachDirty = true;
    QueueCollider(*record);
}

void PhysicsState::DisableCollider(Collider& collider)
{
    if (ColliderRecord* record = collider.record_)
    {
        record->enabled = false;
        Leave(enabledColliders_, *record, &ColliderRecord::enabledAt);
        QueueCollider(*record);
    }
}

void PhysicsState::DestroyCollider(Collider& collider)
{
    ColliderRecord* record = collider.record_;
    if (!record)
        return;
    if (record->body)
        EraseValue(record->body->attached, record);
    if (BodyRecord* owner = record->shapeOf)
    {
        auto at = std::find(owner->shapes.begin(), owner->shapes.end(), record);
        if (at != owner->shapes.end())
        {
            owner->builtShapes.erase(owner->builtShapes.begin() + (at - owner->shapes.begin()));
            owner->shapes.erase(at);
        }
        owner->stale = true;
        QueueBody(*owner);
    }
    Leave(enabledColliders_, *record, &ColliderRecord::enabledAt);
    Leave(placedColliders_, *record, &ColliderRecord::placedAt);
    if (record->object)
        RetireObject(record->object, nullptr);
    // A body may still use the shape until its own shape is made again in the next flush.
    if (record->shape)
        Retire(record->shape);
    collider.record_ = nullptr;
    collider.physics_ = nullptr;
    // The record may still be queued: it goes after the next flush, which passes it by.
    record->collider = nullptr;
    goneColliders_.push_back(SwapRemove(colliders_, record->index));
}

void PhysicsState::ColliderChanged(Collider& collider)
{
    if (ColliderRecord* record = collider.record_)
    {
        record->shapeDirty = true;
        QueueCollider(*record);
    }
}

// ---- layers and gravity -------------------------------------------------------------------

void PhysicsState::SetLayersCollide(int layerA, int layerB, bool collide)
{
    uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
    uint32_t beforeA = layerMasks_[layerA], beforeB = layerMasks_[layerB];
    layerMasks_[layerA] = collide ? (layerMasks_[layerA] | bitB) : (layerMasks_[layerA] & ~bitB);
    layerMasks_[layerB] = collide ? (layerMasks_[layerB] | bitA) : (layerMasks_[layerB] & ~bitA);
    if (layerMasks_[layerA] == beforeA && layerMasks_[layerB] == beforeB)
        return;
    // Every library object gets its filter again, and its pairs are found anew.
    filtersDirty_ = true;
    for (auto& body : bodies_)
        QueueBody(*body);
    for (auto& collider : colliders_)
        QueueCollider(*collider);
}

bool PhysicsState::LayersCollide(int layerA, int layerB) const
{
    return (layerMasks_[layerA] & (1u << layerB)) != 0;
}

void PhysicsState::SetGravity(Vector3 gravity)
{
    gravity_ = gravity;
    library_->world.setGravity(ToBullet(gravity));
    for (auto& body : bodies_)
        if (body->rigidbody)
        {
            ApplySettings(*body);
            Wake(*body);
        }
}

// ---- queues -------------------------------------------------------------------------------

void PhysicsState::QueueBody(BodyRecord& body)
{
    if (body.queued)
        return;
    body.queued = true;
    dirtyBodies_.push_back(&body);
}

void PhysicsState::QueueCollider(ColliderRecord& collider)
{
    if (collider.queued)
        return;
    collider.queued = true;
    dirtyColliders_.push_back(&collider);
}

void PhysicsState::QueueSubtree(SceneObject& root)
{
    scratchColliders_.clear();
    root.GetComponentsInChildren(scratchColliders_, true);
    for (Collider* collider : scratchColliders_)
        if (ColliderRecord* record = collider->record_; record && collider->physics_ == this)
        {
            record->attachDirty = true;
            QueueCollider(*record);
        }
    scratchColliders_.clear();
}

void PhysicsState::Adopt()
{
    World* world = World::Current();
    if (!world)
        return;
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    for (const auto& root : world->Roots())
        CollectEnabled(*root, bodies, colliders);
    for (Rigidbody* body : bodies)
        if (!body->record_)
            EnableBody(*body);
    for (Collider* collider : colliders)
        if (!collider->record_)
            EnableCollider(*collider);
}

void PhysicsState::CheckColliders()
{
    for (ColliderRecord* record : enabledColliders_)
    {
        if (record->queued || !record->collider)
            continue;
        if (HierarchyChanged(*record) || (record->hasHolder && !record->holder))
        {
            record->attachDirty = true;
            QueueCollider(*record);
        }
        else if (record->collider->GetTransform().LossyScale() != record->builtScale)
        {
            QueueCollider(*record);
        }
    }
}

void PhysicsState::Flush()
{
    // Objects that stopped touching anything lose their pairs, then what has gone leaves (it may
    // hold shapes that are freed at the end). Objects whose filter changed find their pairs in
    // the step.
    DropQuietPairs();
    RemoveLeavingObjects();
    forceFilters_ = filtersDirty_;
    filtersDirty_ = false;
    // Colliders first: they decide which bodies must make their shape again.
    for (size_t i = 0; i < dirtyColliders_.size(); ++i)
    {
        ColliderRecord* collider = dirtyColliders_[i];
        collider->queued = false;
        UpdateCollider(*collider);
    }
    dirtyColliders_.clear();
    for (size_t i = 0; i < dirtyBodies_.size(); ++i)
    {
        BodyRecord* body = dirtyBodies_[i];
        body->queued = false;
        UpdateBody(*body);
    }
    dirtyBodies_.clear();
    forceFilters_ = false;
    for (btCollisionShape* shape : retired_)
        delete shape;
    retired_.clear();
    goneBodies_.clear();
    goneColliders_.clear();
}
} // namespace Engine::detail
