// Which pairs of library objects are kept: the objects' filter bits from their layers, the
// broadphase's and the compound shapes' tests of a pair, and the pairs dropped when an object
// stops touching anything.
#include "engine/physics/detail/PhysicsLibrary.h"
#include "engine/physics/detail/PhysicsState.h"

namespace Engine::detail
{
namespace
{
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
} // namespace

// The layers of the two colliders behind a pair of shapes inside compound bodies.
bool ChildShapesCollide(const btCollisionShape* shape0, const btCollisionShape* shape1)
{
    const auto* a = static_cast<const ColliderRecord*>(shape0->getUserPointer());
    const auto* b = static_cast<const ColliderRecord*>(shape1->getUserPointer());
    if (!a || !b || !a->layerMasks)
        return true;
    return (a->layerMasks[a->layer] & (1u << b->layer)) != 0;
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
