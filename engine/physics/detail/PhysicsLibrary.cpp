// The library's own classes as this engine changes them: the dynamics world's steps over
// pooled and resting bodies and the removal of many objects at once, and its pools' sizes.
#include "engine/physics/detail/PhysicsLibrary.h"

namespace Engine::detail
{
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
} // namespace Engine::detail
