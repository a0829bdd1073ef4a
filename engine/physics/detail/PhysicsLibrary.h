// Internal to engine/physics: the library's world and the parts it is made of, owned by a
// PhysicsState. Only the module's .cpp files include this.
#pragma once

#include "engine/physics/detail/BulletInterop.h"
#include "engine/physics/detail/PhysicsState.h"

namespace Engine::detail
{
// Decides which pairs of library objects the broadphase keeps: those whose layers collide
// (through the objects' filter bits), never two static colliders, never two parts of one body.
struct OverlapFilter final : btOverlapFilterCallback
{
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// The library's dynamics world with changes for pooled bodies: the list of predictive contacts
// (made by the continuous sweeps) keeps its storage from step to step instead of being freed each
// step, parked bodies (out of the simulation) are neither integrated nor followed, and many
// objects can leave at once.
class DynamicsWorld final : public btDiscreteDynamicsWorld
{
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Removes `objects`, which have no pairs left and whose user index is `tag`, with one pass over
    // the list of moving bodies (the library's own removal searches all pairs twice and that list
    // once for each object). The objects are not freed.
    void RemoveTagged(int tag, btDbvtBroadphase& broadphase, btOverlappingPairCache& noPairs, int count,
                      btCollisionObject* const* objects);

protected:
    void saveKinematicState(btScalar timeStep) override;
    void predictUnconstraintMotion(btScalar timeStep) override;
    void createPredictiveContacts(btScalar timeStep) override;
};

// The library's pools of contact manifolds and pair algorithms, made when the world is: room for
// a few walls' parts touching at once (the library's own default is four times as much, some
// 4 MB); beyond it, the library's blocks come and go through the recycled memory.
btDefaultCollisionConstructionInfo PoolSizes();

struct PhysicsState::Library
{
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    OverlapFilter filter;
    // The shape of a body without solid colliders; its filter is empty, so it touches nothing.
    btSphereShape placeholder{0.05f};
    // Stands in for the broadphase's pair cache while retired objects leave (they have no pairs).
    btNullPairCache noPairs;
};
} // namespace Engine::detail
