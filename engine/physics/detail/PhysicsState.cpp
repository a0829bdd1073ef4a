// The records of a physics world and the structural changes queued between steps: which body a
// collider belongs to, the shapes of colliders and bodies, filters, parking and unparking.
#include "engine/physics/detail/PhysicsState.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <new>

#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/LibraryMemory.h"
#include "engine/physics/detail/PhysicsLibrary.h"
#include "engine/physics/detail/ShapeFactory.h"
#include "engine/scene/World.h"

namespace Engine::detail
{
namespace
{
// Dynamic bodies lighter than this are raised to it: the library needs a positive mass.
constexpr float MinMass = 1e-4f;
// The room each of the state's lists starts with.
constexpr size_t ListRoom = 256;
// A dynamic body falls asleep once it has moved slower than these (units and radians a second)
// for SleepSeconds without a break, together with every body it rests on or against that is
// not fixed: a wall's loose parts that have come to rest on the road cost nothing from then on.
// A part that has landed slides and rocks to a stop within a few steps, so a short wait is
// enough, and what is still that slow has no motion left that the eye follows.
constexpr float SleepSpeed = 0.5f;
constexpr float SleepTurnSpeed = 0.8f;
constexpr float SleepSeconds = 0.3f;
// Rounds of the contact solver: loose parts scatter rather than stack, and they look the same
// with three rounds as with the library's ten, at a fraction of a step.
constexpr int SolverIterations = 3;

struct FilterSide
{
    const void* body; // the body the object moves with, or nullptr
    bool isStatic;
};

FilterSide SideOf(const btCollisionObject* object)
{
    if (object->getUserIndex() == BodyTag)
        return {object->getUserPointer(), false};
    if (object->getUserIndex() == ColliderTag)
    {
        const auto* collider = static_cast<const ColliderRecord*>(object->getUserPointer());
        return {collider->placement == ColliderPlacement::BodyTrigger ? collider->body : nullptr,
                collider->placement == ColliderPlacement::Static};
    }
    return {nullptr, false};
}

// The layers of the two colliders behind a pair of shapes inside compound bodies.
bool ChildShapesCollide(const btCollisionShape* shape0, const btCollisionShape* shape1)
{
    const auto* a = static_cast<const ColliderRecord*>(shape0->getUserPointer());
    const auto* b = static_cast<const ColliderRecord*>(shape1->getUserPointer());
    if (!a || !b || !a->layerMasks)
        return true;
    return (a->layerMasks[a->layer] & (1u << b->layer)) != 0;
}

template <class T> void EraseValue(std::vector<T*>& list, const T* value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Takes the record at `index` out of an owning list in constant time: the last record takes its
// place and learns its new index.
template <class T> std::unique_ptr<T> SwapRemove(std::vector<std::unique_ptr<T>>& list, size_t index)
{
    std::swap(list[index], list.back());
    list[index]->index = index;
    std::unique_ptr<T> removed = std::move(list.back());
    list.pop_back();
    return removed;
}

// Lists of records that a record can join and leave in constant time: it keeps its place in
// the list in the field `at` (NotListed while it is in none).
template <class T> void Join(std::vector<T*>& list, T& record, size_t T::*at)
{
    if (record.*at != NotListed)
        return;
    record.*at = list.size();
    list.push_back(&record);
}

template <class T> void Leave(std::vector<T*>& list, T& record, size_t T::*at)
{
    size_t index = record.*at;
    if (index == NotListed)
        return;
    T* last = list.back();
    list[index] = last;
    last->*at = index;
    list.pop_back();
    record.*at = NotListed;
}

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

btDefaultCollisionConstructionInfo PoolSizes()
{
    btDefaultCollisionConstructionInfo sizes;
    sizes.m_defaultMaxPersistentManifoldPoolSize = 1024;
    sizes.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return sizes;
}

void DynamicsWorld::saveKinematicState(btScalar timeStep)
{
    // As the library does it, over the moving bodies only (kinematic bodies are kept among them)
    // and skipping sleeping ones.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isKinematicObject() && body->isActive())
            body->saveKinematicState(timeStep);
    }
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep)
{
    // As the library does it, skipping sleeping bodies (which do not move). The predicted place
    // serves the continuous sweep only (it widens the body's bounds to where it is going), so a
    // discrete body keeps its present one.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || !body->isActive())
            continue;
        body->applyDamping(timeStep);
        if (body->getCcdSquareMotionThreshold() > 0)
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        else
            body->setInterpolationWorldTransform(body->getWorldTransform());
    }
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep)
{
    // As the library does it, but emptying the list without freeing it, and for the bodies with a
    // continuous sweep only (the others make no predictive contacts).
    for (int i = 0; i < m_predictiveManifolds.size(); ++i)
        m_dispatcher1->releaseManifold(m_predictiveManifolds[i]);
    m_predictiveManifolds.resize(0);
    swept_.resize(0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        body->setHitFraction(1.0f);
        if (body->getCcdSquareMotionThreshold() > 0)
            swept_.push_back(body);
    }
    if (swept_.size() > 0)
        createPredictiveContactsInternal(&swept_[0], swept_.size(), timeStep);
}

void DynamicsWorld::SetAsideMarked()
{
    // The moving bodies and the objects that stay, in their order.
    int kept = 0;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (m_nonStaticRigidBodies[i]->getUserIndex2() != LeavingMark)
            m_nonStaticRigidBodies[kept++] = m_nonStaticRigidBodies[i];
    m_nonStaticRigidBodies.resize(kept);
    kept = 0;
    for (int i = 0; i < m_collisionObjects.size(); ++i)
    {
        btCollisionObject* object = m_collisionObjects[i];
        if (object->getUserIndex2() == LeavingMark)
        {
            object->setWorldArrayIndex(-1);
            continue;
        }
        object->setWorldArrayIndex(kept);
        m_collisionObjects[kept++] = object;
    }
    m_collisionObjects.resize(kept);
}

void DynamicsWorld::TakeBack(btRigidBody& body)
{
    body.setWorldArrayIndex(m_collisionObjects.size());
    m_collisionObjects.push_back(&body);
    m_nonStaticRigidBodies.push_back(&body);
}

void DynamicsWorld::RemoveFromBroadphase(btDbvtBroadphase& broadphase, btOverlappingPairCache& noPairs, int count,
                                         btCollisionObject* const* objects)
{
    // Without pairs left there is nothing for the broadphase to search when each one leaves.
    btOverlappingPairCache* pairs = broadphase.m_paircache;
    broadphase.m_paircache = &noPairs;
    for (int i = 0; i < count; ++i)
        if (btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle())
        {
            broadphase.destroyProxy(proxy, m_dispatcher1);
            objects[i]->setBroadphaseHandle(nullptr);
        }
    broadphase.m_paircache = pairs;
}

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
        (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0)
        return false;
    FilterSide a = SideOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    FilterSide b = SideOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    if (a.isStatic && b.isStatic)
        return false;
    return !(a.body && a.body == b.body);
}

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

// ---- colliders: where they take part ------------------------------------------------------

void PhysicsState::UpdateCollider(ColliderRecord& record)
{
    Collider* collider = record.collider;
    if (!collider)
        return;
    if (record.attachDirty)
        ResolveHolder(record);
    Vector3 scale = collider->GetTransform().LossyScale();
    if (record.shapeDirty || scale != record.builtScale)
        BuildShape(record, scale);

    ColliderPlacement want = ColliderPlacement::Out;
    if (record.enabled)
    {
        if (!record.hasHolder)
            want = ColliderPlacement::Static;
        else if (record.body && record.body->enabled)
            want = record.trigger ? ColliderPlacement::BodyTrigger : ColliderPlacement::BodyShape;
    }
    ColliderPlacement before = record.placement;
    record.placement = want;
    // A body whose shape gains or loses this collider makes its shape again; one whose colliders
    // start or stop taking part looks again at whether it has a part to play.
    bool inShape = want == ColliderPlacement::BodyShape;
    if (record.body && (inShape || record.shapeOf || want != before))
        QueueBody(*record.body);
    if (record.shapeOf && record.shapeOf != record.body)
        QueueBody(*record.shapeOf);
    if (want == ColliderPlacement::Static || want == ColliderPlacement::BodyTrigger)
    {
        Join(placedColliders_, record, &ColliderRecord::placedAt);
        PlaceOwnObject(record, before);
    }
    else
    {
        Leave(placedColliders_, record, &ColliderRecord::placedAt);
        ParkOwnObject(record);
    }
}

void PhysicsState::ResolveHolder(ColliderRecord& record)
{
    record.attachDirty = false;
    SceneObject& own = record.collider->Owner();
    Rigidbody* holder = FindAttachedRigidbody(own);
    BodyRecord* body = holder && holder->physics_ == this ? holder->record_ : nullptr;
    if (body != record.body)
    {
        if (record.body)
        {
            EraseValue(record.body->attached, &record);
            QueueBody(*record.body);
        }
        if (body)
        {
            body->attached.push_back(&record);
            QueueBody(*body);
        }
        record.body = body;
    }
    record.holder = holder;
    record.hasHolder = holder != nullptr;
    // The parents up to the holder's object (or to the root) are checked each step, so that
    // re-parenting, which runs no hook, is noticed.
    record.ancestors.clear();
    if (!holder || &holder->Owner() != &own)
        for (SceneObject* walk = own.Parent(); walk; walk = walk->Parent())
        {
            record.ancestors.push_back(walk);
            if (holder && walk == &holder->Owner())
                break;
        }
}

bool PhysicsState::HierarchyChanged(const ColliderRecord& record) const
{
    const SceneObject* walk = &record.collider->Owner();
    if (record.hasHolder && record.ancestors.empty())
        return false; // the body is on the collider's own object
    for (const SceneObject* expected : record.ancestors)
    {
        walk = walk->Parent();
        if (walk != expected)
            return true;
    }
    // A static collider's chain reaches the root.
    return !record.hasHolder && walk->Parent() != nullptr;
}

void PhysicsState::BuildShape(ColliderRecord& record, Vector3 scale)
{
    Collider& collider = *record.collider;
    if (record.shape)
        Retire(record.shape);
    if (record.shapeOf)
        QueueBody(*record.shapeOf);
    MadeShape made = MakeShape(collider, scale);
    record.shape = made.shape;
    record.shape->setUserPointer(&record);
    record.inscribedRadius = made.inscribedRadius;
    record.builtScale = scale;
    record.shapeDirty = false;
    record.trigger = collider.isTrigger;
    record.layer = collider.layer >= 0 && collider.layer < 32 ? collider.layer : 0;
}

void PhysicsState::PlaceOwnObject(ColliderRecord& record, ColliderPlacement before)
{
    btDiscreteDynamicsWorld& world = library_->world;
    bool isStatic = record.placement == ColliderPlacement::Static;
    int flags = (isStatic ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT) |
                (record.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
    btTransform pose;
    if (isStatic)
    {
        Transform& transform = record.collider->GetTransform();
        record.lastPosition = transform.TransformPoint(record.collider->center);
        record.lastRotation = transform.Rotation();
        pose = ToBullet(record.lastPosition, record.lastRotation);
    }
    else
    {
        OffsetFromBody(record, *record.body);
        pose = record.body->rigidBody->getWorldTransform() * ToBullet(record.offsetPosition, record.offsetRotation);
    }
    int group = 0, mask = 0;
    ColliderFilter(record, group, mask);

    btCollisionObject* object = record.object;
    bool fresh = !object;
    if (fresh)
    {
        object = record.object = new btCollisionObject();
        object->setUserPointer(&record);
        object->setUserIndex(ColliderTag);
    }
    else if (object->getCollisionShape() != record.shape)
    {
        // Pairs keep algorithms made for the old shape: the object enters again.
        WakeTouching(*object);
        world.removeCollisionObject(object);
        fresh = true;
    }
    else if (!(object->getWorldTransform() == pose))
    {
        WakeTouching(*object); // moved by a change of its parents
    }
    object->setCollisionShape(record.shape);
    object->setCollisionFlags(flags);
    object->setWorldTransform(pose);
    object->setInterpolationWorldTransform(pose);
    object->forceActivationState(isStatic ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    if (fresh)
    {
        world.addCollisionObject(object, group, mask);
        return;
    }
    if (group != 0)
        world.updateSingleAabb(object);
    // Whether it counts as static is part of the pair filter.
    SetFilter(*object, group, mask, before != record.placement);
}

void PhysicsState::ParkOwnObject(ColliderRecord& record)
{
    btCollisionObject* object = record.object;
    if (!object)
        return;
    SetFilter(*object, 0, 0);
    if (object->getCollisionShape() != record.shape)
        object->setCollisionShape(record.shape); // parked objects have no pairs to update
}

void PhysicsState::OffsetFromBody(ColliderRecord& record, const BodyRecord& body) const
{
    // Built from local placements only, so the same hierarchy gives the same bits every step.
    Transform& bodyTransform = body.rigidbody->GetTransform();
    Matrix4 chain(1.0f);
    Quaternion rotation(1, 0, 0, 0);
    for (Transform* walk = &record.collider->GetTransform(); walk && walk != &bodyTransform; walk = walk->Parent())
    {
        chain = Math::TRS(walk->LocalPosition(), walk->LocalRotation(), walk->LocalScale()) * chain;
        rotation = walk->LocalRotation() * rotation;
    }
    record.offsetPosition = bodyTransform.LossyScale() * Vector3(chain * Vector4(record.collider->center, 1.0f));
    record.offsetRotation = glm::normalize(rotation);
}

void PhysicsState::Retire(btCollisionShape* shape)
{
    shape->setUserPointer(nullptr);
    retired_.push_back(shape);
}

// ---- bodies: shape, settings, filter ------------------------------------------------------

bool PhysicsState::SitsOut(const BodyRecord& body) const
{
    if (!body.rigidbody->isKinematic || body.movedByCode)
        return false;
    for (const ColliderRecord* collider : body.attached)
        if (collider->placement == ColliderPlacement::BodyShape ||
            collider->placement == ColliderPlacement::BodyTrigger)
            return false;
    return true;
}

void PhysicsState::UpdateBody(BodyRecord& body)
{
    if (!body.rigidbody)
        return;
    bool takesPart = body.enabled && !SitsOut(body);
    if (takesPart && body.parked)
        Unpark(body);
    else if (!takesPart && !body.parked)
        Park(body);

    std::vector<ColliderRecord*>& wanted = scratchShapes_;
    wanted.clear();
    for (ColliderRecord* collider : body.attached)
    {
        // In the simulation: the solid colliders that take part. Parked: every solid collider of
        // the body, enabled or not, so that the shape is ready for whichever come in (a pooled
        // object comes back, a wall's loose part turns physical) without being made again.
        bool wantedNow = body.parked ? !collider->trigger : collider->placement == ColliderPlacement::BodyShape;
        if (wantedNow)
            wanted.push_back(collider);
    }
    bool same = !body.stale && wanted == body.shapes;
    for (size_t i = 0; same && i < wanted.size(); ++i)
        same = body.builtShapes[i] == wanted[i]->shape;
    if (!same)
        RebuildShape(body);
    int group = 0, mask = 0;
    BodyFilter(body, group, mask);
    SetFilter(*body.rigidBody, group, mask);
}

void PhysicsState::RebuildShape(BodyRecord& body)
{
    const std::vector<ColliderRecord*>& wanted = scratchShapes_;
    Rigidbody& rigidbody = *body.rigidbody;
    for (ColliderRecord* collider : body.shapes)
        if (collider->shapeOf == &body)
            collider->shapeOf = nullptr;

    btCollisionShape* shape = &library_->placeholder;
    btCompoundShape* compound = nullptr;
    bool direct = wanted.size() == 1 && &wanted[0]->collider->Owner() == &rigidbody.Owner() &&
                  wanted[0]->collider->center == Vector3(0.0f);
    if (direct)
    {
        shape = wanted[0]->shape;
    }
    else if (!wanted.empty())
    {
        compound = new btCompoundShape(true, static_cast<int>(wanted.size()));
        for (ColliderRecord* collider : wanted)
        {
            OffsetFromBody(*collider, body);
            compound->addChildShape(ToBullet(collider->offsetPosition, collider->offsetRotation), collider->shape);
        }
        shape = compound;
    }
    body.shapes = wanted;
    body.builtShapes.clear();
    body.sweepRadius = 0;
    for (size_t i = 0; i < wanted.size(); ++i)
    {
        wanted[i]->shapeOf = &body;
        wanted[i]->childIndex = static_cast<int>(i);
        body.builtShapes.push_back(wanted[i]->shape);
        body.sweepRadius = i == 0 ? wanted[i]->inscribedRadius : std::min(body.sweepRadius, wanted[i]->inscribedRadius);
    }
    body.stale = false;

    // A body with pairs enters the library's world again with its new shape (pairs keep
    // algorithms made for the old one). One without takes the new shape where it is: a set aside
    // body never has pairs, and one that touches nothing has none unless it stopped touching
    // since the last flush.
    bool mayHavePairs =
        body.presence == BodyPresence::In && (quietPairs_ || Touches(*body.rigidBody->getBroadphaseHandle()));
    if (mayHavePairs)
    {
        WakeTouching(*body.rigidBody);
        library_->world.removeRigidBody(body.rigidBody);
        body.presence = BodyPresence::Out;
        body.leaving = false;
    }
    body.rigidBody->setCollisionShape(shape);
    delete body.compound;
    body.compound = compound;
    if (body.presence == BodyPresence::Out)
    {
        Insert(body);
        return;
    }
    ApplySettings(body);
    UpdateBounds(*body.rigidBody);
}

void PhysicsState::BoundsOf(const btCollisionObject& object, btVector3& low, btVector3& high) const
{
    // As the library's own update of one object's bounds does it.
    object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
    btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    low -= threshold;
    high += threshold;
    if (library_->world.getDispatchInfo().m_useContinuous &&
        object.getInternalType() == btCollisionObject::CO_RIGID_BODY && !object.isStaticOrKinematicObject())
    {
        btVector3 low2, high2;
        object.getCollisionShape()->getAabb(object.getInterpolationWorldTransform(), low2, high2);
        low.setMin(low2 - threshold);
        high.setMax(high2 + threshold);
    }
}

void PhysicsState::UpdateBounds(btCollisionObject& object)
{
    // The broadphase looks for pairs around it only in the step.
    library_->world.updateSingleAabb(&object);
}

void PhysicsState::ApplySettings(BodyRecord& body)
{
    Rigidbody& settings = *body.rigidbody;
    btRigidBody& rigidBody = *body.rigidBody;
    bool kinematic = settings.isKinematic;
    int flags = rigidBody.getCollisionFlags();
    rigidBody.setCollisionFlags(kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT
                                          : flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    float mass = settings.mass;
    if (!kinematic && !(mass >= MinMass))
    {
        if (!body.massWarned)
            Debug::LogWarning(fmt::format("The Rigidbody on '{}' has the mass {}; a moving body needs a mass of at "
                                          "least {}, so it uses that.",
                                          settings.Owner().Name(), mass, MinMass));
        body.massWarned = true;
        mass = MinMass;
    }
    btVector3 inertia(0, 0, 0);
    if (!kinematic)
        rigidBody.getCollisionShape()->calculateLocalInertia(mass, inertia);
    rigidBody.setMassProps(kinematic ? 0.0f : mass, inertia);
    // No mass marks a body as fixed for the library, which keeps fixed bodies apart from moving
    // ones; a kinematic body stays among the moving ones, so that it can turn dynamic in place.
    if (kinematic)
        rigidBody.setCollisionFlags(rigidBody.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    rigidBody.updateInertiaTensor();
    rigidBody.setAngularFactor(settings.freezeRotation ? 0.0f : 1.0f);
    if (settings.freezeRotation)
        rigidBody.setAngularVelocity(btVector3(0, 0, 0));
    // Each body holds its own gravity, so that turning it off survives changes of the world's.
    rigidBody.setFlags(rigidBody.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigidBody.setGravity(settings.useGravity && !kinematic ? ToBullet(gravity_) : btVector3(0, 0, 0));
    bool continuous = settings.collisionDetectionMode == CollisionDetectionMode::Continuous && body.sweepRadius > 0;
    rigidBody.setCcdMotionThreshold(continuous ? body.sweepRadius : 0.0f);
    rigidBody.setCcdSweptSphereRadius(continuous ? body.sweepRadius : 0.0f);
    rigidBody.setSleepingThresholds(SleepSpeed, SleepTurnSpeed);
    // No gyroscopic term: a tumbling part's spin stays about the axis it got, as the eye expects
    // over its few seconds, and each step skips that part of the integration.
    rigidBody.setFlags(rigidBody.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
}

void PhysicsState::Insert(BodyRecord& body)
{
    ApplySettings(body);
    if (body.parked)
        body.rigidBody->forceActivationState(DISABLE_SIMULATION);
    else
        EnterWorld(body);
}

void PhysicsState::EnterWorld(BodyRecord& body)
{
    int group = 0, mask = 0;
    BodyFilter(body, group, mask);
    switch (body.presence)
    {
    case BodyPresence::In:
        body.leaving = false; // parked and unparked again before the flush
        SetFilter(*body.rigidBody, group, mask);
        break;
    case BodyPresence::SetAside:
        // Back in the lists where its place in the broadphase already is.
        library_->world.TakeBack(*body.rigidBody);
        SetFilter(*body.rigidBody, group, mask);
        break;
    case BodyPresence::Out: library_->world.addRigidBody(body.rigidBody, group, mask); break;
    }
    body.presence = BodyPresence::In;
    Wake(body);
}

void PhysicsState::LeaveSimulation(BodyRecord& body)
{
    if (body.parked)
        return;
    // Out of the list of simulated bodies, in constant time.
    BodyRecord* last = simulated_.back();
    simulated_[body.simulatedIndex] = last;
    last->simulatedIndex = body.simulatedIndex;
    simulated_.pop_back();
    body.parked = true;
}

void PhysicsState::Park(BodyRecord& body)
{
    LeaveSimulation(body);
    body.pendingForce = Vector3(0.0f);
    body.hasTargetPosition = body.hasTargetRotation = false;
    body.rigidBody->clearForces();
    body.rigidBody->forceActivationState(DISABLE_SIMULATION);
    // It touches nothing from now on and is set aside at the next flush, once its pairs are gone.
    SetFilter(*body.rigidBody, 0, 0);
    if (body.presence == BodyPresence::In && !body.leaving)
    {
        body.leaving = true;
        leaving_.push_back(&body);
    }
}

void PhysicsState::Unpark(BodyRecord& body)
{
    if (!body.parked)
        return;
    body.simulatedIndex = simulated_.size();
    simulated_.push_back(&body);
    Transform& transform = body.rigidbody->GetTransform();
    body.lastPosition = transform.Position();
    body.lastRotation = transform.Rotation();
    body.rigidBody->setCenterOfMassTransform(ToBullet(body.lastPosition, body.lastRotation));
    body.parked = false;
    ApplySettings(body);
    EnterWorld(body);
}

void PhysicsState::Wake(BodyRecord& body)
{
    if (body.parked)
        return;
    btRigidBody& rigidBody = *body.rigidBody;
    if (rigidBody.getActivationState() != ACTIVE_TAG)
        rigidBody.forceActivationState(ACTIVE_TAG);
    rigidBody.setDeactivationTime(0);
}

void PhysicsState::WakeSleeping(const btCollisionObject& object)
{
    if (object.getUserIndex() == BodyTag && !object.isActive())
        Wake(*static_cast<BodyRecord*>(object.getUserPointer()));
}

void PhysicsState::WakeTouching(const btCollisionObject& object)
{
    // Only a body asleep after the last step can need it.
    if (sleeping_ == 0)
        return;
    btCollisionDispatcher& dispatcher = library_->dispatcher;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
    {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() == 0)
            continue;
        const btCollisionObject* other = manifold->getBody0() == &object   ? manifold->getBody1()
                                         : manifold->getBody1() == &object ? manifold->getBody0()
                                                                           : nullptr;
        if (other)
            WakeSleeping(*other);
    }
}

void PhysicsState::RetireObject(btCollisionObject* object, btCompoundShape* compound)
{
    // It names no record any more and touches nothing: its pairs stay until the flush, which drops
    // them with those of every other object that fell quiet.
    object->setUserPointer(nullptr);
    object->setUserIndex(RetiredTag);
    object->setUserIndex2(LeavingMark);
    object->forceActivationState(DISABLE_SIMULATION);
    if (btBroadphaseProxy* proxy = object->getBroadphaseHandle())
    {
        // What rests on it wakes when its pairs go.
        quietPairs_ = quietPairs_ || Touches(*proxy);
        proxy->m_collisionFilterGroup = 0;
        proxy->m_collisionFilterMask = 0;
    }
    retiredObjects_.push_back({object, compound});
}

void PhysicsState::RemoveLeavingObjects()
{
    if (retiredObjects_.empty() && leaving_.empty())
        return;
    // One pass over the library's lists sets the parked bodies aside and takes the retired
    // objects out of them; then the retired objects leave the broadphase.
    bool marked = !retiredObjects_.empty();
    for (BodyRecord* body : leaving_)
        if (body->leaving)
        {
            body->rigidBody->setUserIndex2(LeavingMark);
            marked = true;
        }
    if (marked)
        library_->world.SetAsideMarked();
    for (BodyRecord* body : leaving_)
        if (body->leaving)
        {
            body->rigidBody->setUserIndex2(0);
            body->leaving = false;
            body->presence = BodyPresence::SetAside;
        }
    leaving_.clear();
    scratchObjects_.clear();
    for (const RetiredObject& retired : retiredObjects_)
        scratchObjects_.push_back(retired.object);
    library_->world.RemoveFromBroadphase(library_->broadphase, library_->noPairs,
                                         static_cast<int>(scratchObjects_.size()), scratchObjects_.data());
    for (const RetiredObject& retired : retiredObjects_)
    {
        delete retired.object;
        delete retired.compound;
    }
    retiredObjects_.clear();
    scratchObjects_.clear();
}

void PhysicsState::BodyFilter(const BodyRecord& body, int& group, int& mask) const
{
    uint32_t layers = 0, collides = 0;
    if (!body.parked && body.rigidbody->detectCollisions)
        for (const ColliderRecord* collider : body.shapes)
            if (collider->placement == ColliderPlacement::BodyShape)
            {
                layers |= 1u << collider->layer;
                collides |= layerMasks_[collider->layer];
            }
    group = static_cast<int>(layers);
    mask = static_cast<int>(collides);
}

void PhysicsState::ColliderFilter(const ColliderRecord& collider, int& group, int& mask) const
{
    bool takesPart = collider.placement == ColliderPlacement::Static ||
                     (collider.placement == ColliderPlacement::BodyTrigger && collider.body &&
                      collider.body->rigidbody->detectCollisions);
    group = takesPart ? static_cast<int>(1u << collider.layer) : 0;
    mask = takesPart ? static_cast<int>(layerMasks_[collider.layer]) : 0;
}

void PhysicsState::SetFilter(btCollisionObject& object, int group, int mask, bool force)
{
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy)
        return;
    force = force || forceFilters_;
    if (!force && proxy->m_collisionFilterGroup == group && proxy->m_collisionFilterMask == mask)
        return;
    // The broadphase filters pairs only when it finds them: the old ones go (an object that
    // touched nothing has none) and it looks again around the object. What rested on it wakes.
    bool hadPairs = Touches(*proxy);
    proxy->m_collisionFilterGroup = group;
    proxy->m_collisionFilterMask = mask;
    if (!Touches(*proxy))
    {
        // Its pairs go at the next flush, with those of every other object that fell quiet.
        quietPairs_ = quietPairs_ || hadPairs;
        return;
    }
    if (hadPairs)
        WakeTouching(object);
    if (hadPairs || force)
        library_->world.getPairCache()->removeOverlappingPairsContainingProxy(proxy, &library_->dispatcher);
    // Its bounds now, among the moving objects of the broadphase in one move of its leaf; the
    // step finds its new pairs, together with every other object's.
    btVector3 low, high;
    BoundsOf(object, low, high);
    library_->broadphase.setAabbForceUpdate(proxy, low, high, &library_->dispatcher);
}

bool PhysicsState::Touches(const btBroadphaseProxy& proxy)
{
    return proxy.m_collisionFilterGroup != 0 && proxy.m_collisionFilterMask != 0;
}

void PhysicsState::DropQuietPairs()
{
    if (!quietPairs_)
        return;
    quietPairs_ = false;
    // A sleeping body in contact with an object that fell quiet (disabled, parked or gone) wakes:
    // what it rested on may be away. One pass over the pairs serves every such object at once.
    struct QuietPairs final : btOverlapCallback
    {
        PhysicsState* state = nullptr;
        bool processOverlap(btBroadphasePair& pair) override
        {
            bool quiet0 = !Touches(*pair.m_pProxy0);
            bool quiet1 = !Touches(*pair.m_pProxy1);
            if (!quiet0 && !quiet1)
                return false;
            if (state->sleeping_ > 0 && pair.m_algorithm && InContact(pair))
            {
                state->WakeSleeping(*static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
                state->WakeSleeping(*static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
            }
            return true;
        }
        bool InContact(btBroadphasePair& pair)
        {
            manifolds.resize(0);
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i)
                if (manifolds[i]->getNumContacts() > 0)
                    return true;
            return false;
        }
        btManifoldArray& manifolds;
        explicit QuietPairs(btManifoldArray& room) : manifolds(room) {}
    } quiet(library_->pairManifolds);
    quiet.state = this;
    library_->world.getPairCache()->processAllOverlappingPairs(&quiet, &library_->dispatcher);
}
} // namespace Engine::detail
