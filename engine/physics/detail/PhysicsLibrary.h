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

// The library's test of a pair of shapes inside compound bodies (its compound callbacks): whether
// the layers of the two colliders behind them collide.
bool ChildShapesCollide(const btCollisionShape* shape0, const btCollisionShape* shape1);

// The library's dynamics world with changes for pooled and resting bodies: the list of predictive
// contacts (made by the continuous sweeps) keeps its storage from step to step instead of being
// freed each step, only bodies with a continuous sweep predict where they go, sleeping bodies are
// neither integrated nor followed, and many objects can leave at once.
class DynamicsWorld final : public btDiscreteDynamicsWorld
{
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Takes the objects whose second user index is LeavingMark, which have no pairs left, out of
    // the lists of objects and moving bodies in one pass (the library's own removal searches all
    // pairs twice and the list of bodies once for each object). Their places in the broadphase stay.
    void SetAsideMarked();
    // Puts a body set aside back into the lists.
    void TakeBack(btRigidBody& body);
    // Takes `objects`, which have no pairs left and are out of the lists, out of the broadphase.
    // The objects are not freed.
    void RemoveFromBroadphase(btDbvtBroadphase& broadphase, btOverlappingPairCache& noPairs, int count,
                              btCollisionObject* const* objects);

protected:
    void saveKinematicState(btScalar timeStep) override;
    void predictUnconstraintMotion(btScalar timeStep) override;
    void createPredictiveContacts(btScalar timeStep) override;

private:
    btAlignedObjectArray<btRigidBody*> swept_; // bodies with a continuous sweep, this step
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
    // The contacts of one pair, looked at while the pairs of objects that fell quiet drop.
    btManifoldArray pairManifolds;
};
} // namespace Engine::detail
