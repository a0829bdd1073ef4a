// Where the records take part in the library's world: a collider in its body's shape, as a
// trigger of its body or as an object of its own; a body's shape, settings and bounds, in the
// simulation or parked out of it; and objects leaving the world together at a flush.
#include <algorithm>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/PhysicsLibrary.h"
#include "engine/physics/detail/PhysicsState.h"
#include "engine/physics/detail/PhysicsTuning.h"
#include "engine/physics/detail/RecordLists.h"
#include "engine/physics/detail/ShapeFactory.h"
#include "engine/scene/SceneObject.h"

namespace Engine::detail
{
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
    // The centre is carried up the chain one local placement at a time (scale, turn, move), which
    // is what the chain's matrices would do to it, without building them.
    Vector3 point = record.collider->center;
    Quaternion rotation(1, 0, 0, 0);
    for (Transform* walk = &record.collider->GetTransform(); walk && walk != &bodyTransform; walk = walk->Parent())
    {
        point = walk->LocalPosition() + walk->LocalRotation() * (walk->LocalScale() * point);
        rotation = walk->LocalRotation() * rotation;
    }
    record.offsetPosition = bodyTransform.LossyScale() * point;
    record.offsetRotation = glm::normalize(rotation);
}

void PhysicsState::Retire(btCollisionShape* shape)
{
    shape->setUserPointer(nullptr);
    retired_.push_back(shape);
}

// ---- bodies: shape, settings, bounds, parking -----------------------------------------------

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

// ---- leaving the library's world ------------------------------------------------------------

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
} // namespace Engine::detail
