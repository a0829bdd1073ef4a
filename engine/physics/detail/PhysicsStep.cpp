// One physics step of a PhysicsState (transforms in, simulate, motion out, contacts), the motion
// operations of rigid bodies, and ray casts.
#include <chrono>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/detail/PhysicsLibrary.h"
#include "engine/physics/detail/PhysicsState.h"
#include "engine/scene/SceneObject.h"

namespace Engine::detail
{
// ---- the step -----------------------------------------------------------------------------

void PhysicsState::Simulate(float step)
{
    auto start = std::chrono::steady_clock::now();
    if (!adopted_)
    {
        adopted_ = true;
        Adopt();
    }
    // Transforms in: re-parenting and scales, queued changes, then placements.
    CheckColliders();
    Flush();
    SyncBodies();
    SyncOwnObjects();
    // One fixed step of the library, timed.
    auto before = std::chrono::steady_clock::now();
    library_->world.stepSimulation(step, 0, step);
    auto after = std::chrono::steady_clock::now();
    counters_.librarySeconds += std::chrono::duration<double>(after - before).count();
    ++counters_.steps;
    // Motion out, then the contacts of the step.
    WriteBack();
    contacts_.Gather(library_->dispatcher, layerMasks_);
    auto end = std::chrono::steady_clock::now();
    counters_.engineSeconds +=
        std::chrono::duration<double>(before - start).count() + std::chrono::duration<double>(end - after).count();
}

void PhysicsState::DispatchContacts()
{
    contacts_.Dispatch();
}

void PhysicsState::CarryOutChanges()
{
    // Before the first step the world's objects are not taken in yet; the step does that.
    if (!adopted_ || (dirtyBodies_.empty() && dirtyColliders_.empty() && leaving_.empty() && retiredObjects_.empty() &&
                      !quietPairs_))
        return;
    auto start = std::chrono::steady_clock::now();
    Flush();
    counters_.engineSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PhysicsState::SyncBodies()
{
    // Parked bodies cost nothing here.
    for (BodyRecord* record : simulated_)
    {
        BodyRecord& body = *record;
        btRigidBody& rigidBody = *body.rigidBody;
        Rigidbody& settings = *body.rigidbody;
        Transform& transform = settings.GetTransform();
        Vector3 position = transform.Position();
        Quaternion rotation = transform.Rotation();
        // Moved by code: the body is put there, without a velocity of its own from the jump. A
        // pending MovePosition / MoveRotation wins over its own part of the transform, so code
        // that sets both (as a path follower does) still moves a kinematic body with a velocity.
        bool jumped = position != body.lastPosition && !body.hasTargetPosition;
        bool turned = rotation != body.lastRotation && !body.hasTargetRotation;
        if (jumped || turned)
        {
            btTransform pose = rigidBody.getWorldTransform();
            if (jumped)
                pose.setOrigin(ToBullet(position));
            if (turned)
                pose.setRotation(ToBullet(rotation));
            rigidBody.setCenterOfMassTransform(pose);
            Wake(body);
        }
        body.lastPosition = position;
        body.lastRotation = rotation;
        if (body.hasTargetPosition || body.hasTargetRotation)
        {
            btTransform target = rigidBody.getWorldTransform();
            if (body.hasTargetPosition)
                target.setOrigin(ToBullet(body.targetPosition));
            if (body.hasTargetRotation)
                target.setRotation(ToBullet(body.targetRotation));
            if (settings.isKinematic)
                rigidBody.setWorldTransform(target); // the library derives the step's velocity
            else
                rigidBody.setCenterOfMassTransform(target);
            Wake(body);
        }
        if (!settings.isKinematic)
        {
            if (body.pendingForce != Vector3(0.0f))
                rigidBody.applyCentralForce(ToBullet(body.pendingForce));
            body.pendingForce = Vector3(0.0f);
            body.stepVelocity = ToEngine(rigidBody.getLinearVelocity());
        }
        // Colliders on descendants follow their objects' local placements.
        if (btCompoundShape* compound = body.compound)
        {
            bool moved = false;
            for (size_t i = 0; i < body.shapes.size(); ++i)
            {
                ColliderRecord& collider = *body.shapes[i];
                if (&collider.collider->Owner() == &settings.Owner())
                    continue;
                Vector3 offsetPosition = collider.offsetPosition;
                Quaternion offsetRotation = collider.offsetRotation;
                OffsetFromBody(collider, body);
                if (offsetPosition != collider.offsetPosition || offsetRotation != collider.offsetRotation)
                {
                    compound->updateChildTransform(static_cast<int>(i),
                                                   ToBullet(collider.offsetPosition, collider.offsetRotation), false);
                    moved = true;
                }
            }
            if (moved)
                compound->recalculateLocalAabb();
        }
    }
}

void PhysicsState::SyncOwnObjects()
{
    btDiscreteDynamicsWorld& world = library_->world;
    for (ColliderRecord* record : placedColliders_)
    {
        ColliderRecord& collider = *record;
        if (collider.placement == ColliderPlacement::Static)
        {
            Transform& transform = collider.collider->GetTransform();
            Vector3 position = transform.TransformPoint(collider.collider->center);
            Quaternion rotation = transform.Rotation();
            if (position == collider.lastPosition && rotation == collider.lastRotation)
                continue;
            collider.lastPosition = position;
            collider.lastRotation = rotation;
            // What rests on it moves with it (or falls) from now on.
            WakeTouching(*collider.object);
            collider.object->setWorldTransform(ToBullet(position, rotation));
            world.updateSingleAabb(collider.object);
        }
        else if (collider.placement == ColliderPlacement::BodyTrigger && collider.body)
        {
            OffsetFromBody(collider, *collider.body);
            collider.object->setWorldTransform(collider.body->rigidBody->getWorldTransform() *
                                               ToBullet(collider.offsetPosition, collider.offsetRotation));
        }
    }
}

void PhysicsState::WriteBack()
{
    sleeping_ = 0;
    for (BodyRecord* record : simulated_)
    {
        BodyRecord& body = *record;
        Rigidbody& settings = *body.rigidbody;
        btRigidBody& rigidBody = *body.rigidBody;
        Transform& transform = settings.GetTransform();
        bool moved = body.hasTargetPosition || body.hasTargetRotation;
        if (!rigidBody.isActive())
        {
            ++sleeping_;
            if (!settings.isKinematic)
            {
                // Asleep: it has not moved since it was last written back.
                body.hasTargetPosition = body.hasTargetRotation = false;
                continue;
            }
        }
        if (!settings.isKinematic)
        {
            const btTransform& pose = rigidBody.getWorldTransform();
            // A frozen rotation changes only by code, which the transform already holds.
            if (!settings.freezeRotation || body.hasTargetRotation)
                transform.SetPositionAndRotation(ToEngine(pose.getOrigin()), ToEngine(pose.getRotation()));
            else
                transform.SetPosition(ToEngine(pose.getOrigin()));
            moved = true;
        }
        else
        {
            if (body.hasTargetPosition)
                transform.SetPosition(body.targetPosition);
            if (body.hasTargetRotation)
                transform.SetRotation(body.targetRotation);
            body.stepVelocity = ToEngine(rigidBody.getLinearVelocity());
        }
        if (moved)
        {
            // As the transform reads back, so that only later changes by code count as moves.
            body.lastPosition = transform.Position();
            body.lastRotation = transform.Rotation();
        }
        body.hasTargetPosition = body.hasTargetRotation = false;
    }
}

// ---- motion of rigid bodies ---------------------------------------------------------------

Vector3 PhysicsState::Velocity(const BodyRecord& body) const
{
    return ToEngine(body.rigidBody->getLinearVelocity());
}

void PhysicsState::SetVelocity(BodyRecord& body, Vector3 velocity)
{
    Wake(body);
    body.rigidBody->setLinearVelocity(ToBullet(velocity));
}

Vector3 PhysicsState::AngularVelocity(const BodyRecord& body) const
{
    return ToEngine(body.rigidBody->getAngularVelocity());
}

void PhysicsState::SetAngularVelocity(BodyRecord& body, Vector3 velocity)
{
    Wake(body);
    if (!body.rigidbody->freezeRotation)
        body.rigidBody->setAngularVelocity(ToBullet(velocity));
}

void PhysicsState::AddForce(BodyRecord& body, Vector3 force, ForceMode mode)
{
    if (body.parked || body.rigidbody->isKinematic)
        return;
    Wake(body);
    btRigidBody& rigidBody = *body.rigidBody;
    float inverseMass = rigidBody.getInvMass();
    switch (mode)
    {
    case ForceMode::Force: body.pendingForce += force; break;
    case ForceMode::Acceleration: body.pendingForce += inverseMass > 0 ? force / inverseMass : Vector3(0.0f); break;
    case ForceMode::Impulse:
        rigidBody.setLinearVelocity(rigidBody.getLinearVelocity() + ToBullet(force * inverseMass));
        break;
    case ForceMode::VelocityChange: rigidBody.setLinearVelocity(rigidBody.getLinearVelocity() + ToBullet(force)); break;
    }
}

void PhysicsState::MovePosition(BodyRecord& body, Vector3 position)
{
    if (body.parked && !body.enabled)
    {
        body.rigidbody->GetTransform().SetPosition(position);
        return;
    }
    // A body that code moves takes part from now on, so that it moves during the step.
    body.movedByCode = true;
    Unpark(body);
    body.hasTargetPosition = true;
    body.targetPosition = position;
}

void PhysicsState::MoveRotation(BodyRecord& body, Quaternion rotation)
{
    if (body.parked && !body.enabled)
    {
        body.rigidbody->GetTransform().SetRotation(rotation);
        return;
    }
    body.movedByCode = true;
    Unpark(body);
    body.hasTargetRotation = true;
    body.targetRotation = glm::normalize(rotation);
}

Vector3 PhysicsState::Position(const BodyRecord& body) const
{
    if (body.parked)
        return body.rigidbody->GetTransform().Position();
    return ToEngine(body.rigidBody->getWorldTransform().getOrigin());
}

Quaternion PhysicsState::Rotation(const BodyRecord& body) const
{
    if (body.parked)
        return body.rigidbody->GetTransform().Rotation();
    return ToEngine(body.rigidBody->getWorldTransform().getRotation());
}

// ---- queries ------------------------------------------------------------------------------

ColliderRecord* PhysicsState::ColliderAt(const btCollisionObject* object, int shapeIndex)
{
    if (object->getUserIndex() == ColliderTag)
        return static_cast<ColliderRecord*>(object->getUserPointer());
    if (object->getUserIndex() != BodyTag)
        return nullptr;
    const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
    if (body->shapes.empty())
        return nullptr;
    if (!body->compound)
        return body->shapes[0];
    if (shapeIndex < 0 || shapeIndex >= static_cast<int>(body->shapes.size()))
        // Points that the library makes for continuous detection name no child shape; a body of one
        // (offset) shape can only mean that one.
        return body->shapes.size() == 1 ? body->shapes[0] : nullptr;
    return body->shapes[static_cast<size_t>(shapeIndex)];
}

namespace
{
// The nearest hit among the wanted layers, triggers only when asked.
struct RayCallback final : btCollisionWorld::ClosestRayResultCallback
{
    RayCallback(const btVector3& from, const btVector3& to, uint32_t layers, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(layers), hitTriggers(triggers)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask) == 0)
            return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return hitTriggers || object->hasContactResponse();
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        int shapeIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* collider = PhysicsState::ColliderAt(result.m_collisionObject, shapeIndex);
        if (!collider || !collider->collider || (layerMask & (1u << collider->layer)) == 0)
            return m_closestHitFraction;
        hit = collider;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    uint32_t layerMask;
    bool hitTriggers;
    ColliderRecord* hit = nullptr;
};
} // namespace

bool PhysicsState::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                           bool hitTriggers)
{
    float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f) || !std::isfinite(length))
        return false;
    Flush();
    SyncOwnObjects();
    if (std::isinf(maxDistance))
        maxDistance = 1e6f; // far beyond any level
    Vector3 end = origin + direction / length * maxDistance;
    RayCallback callback(ToBullet(origin), ToBullet(end), layerMask, hitTriggers);
    library_->world.rayTest(callback.m_rayFromWorld, callback.m_rayToWorld, callback);
    if (!callback.hasHit() || !callback.hit)
        return false;
    hit.point = ToEngine(callback.m_hitPointWorld);
    hit.normal = glm::normalize(ToEngine(callback.m_hitNormalWorld));
    hit.distance = callback.m_closestHitFraction * maxDistance;
    hit.collider = callback.hit->collider;
    hit.rigidbody = callback.hit->body ? callback.hit->body->rigidbody : nullptr;
    return true;
}
} // namespace Engine::detail
