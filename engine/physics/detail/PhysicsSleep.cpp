// Sleep: a body at rest falls asleep (the library's thresholds, PhysicsTuning.h), and whatever
// would move a sleeping body wakes it first, so that sleep changes what costs, not what happens.
#include "engine/physics/detail/PhysicsLibrary.h"
#include "engine/physics/detail/PhysicsState.h"

namespace Engine::detail
{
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
} // namespace Engine::detail
