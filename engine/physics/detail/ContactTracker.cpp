// Finds the contacts that began in a physics step and calls the contact hooks for them.
#include "engine/physics/detail/ContactTracker.h"

#include <algorithm>

#include "engine/base/Guarded.h"
#include "engine/physics/detail/BulletInterop.h"
#include "engine/physics/detail/PhysicsRecords.h"
#include "engine/physics/detail/PhysicsState.h"
#include "engine/scene/World.h"

namespace Engine::detail
{
namespace
{
// A contact begins when the surfaces come closer than TouchDistance, and it lasts until they are
// further apart than KeepDistance: a body resting or sliding on another, whose distance wobbles
// around zero from step to step, stays one contact.
constexpr float TouchDistance = 0.005f;
constexpr float KeepDistance = 0.05f;
constexpr uint32_t MaxPointsPerContact = 4;

uint64_t PairKey(uint32_t low, uint32_t high)
{
    return (static_cast<uint64_t>(low) << 32) | high;
}

// Whether `collider` still takes part: a contact is not reported to a side that a hook has just
// disabled, deactivated or destroyed.
bool TakesPart(const Collider& collider)
{
    return !collider.IsDestroyRequested() && collider.IsActiveAndEnabled();
}
} // namespace

ContactTracker::ContactTracker()
{
    // Room for the contacts of a wall's parts landing, so that play does not grow the lists.
    constexpr size_t Room = 512;
    pairs_.reserve(Room);
    touching_.reserve(Room);
    previous_.reserve(Room);
    begins_.reserve(Room);
    beginPoints_.reserve(Room);
}

void ContactTracker::Clear()
{
    pairs_.clear();
    touching_.clear();
    previous_.clear();
    begins_.clear();
    beginPoints_.clear();
}

void ContactTracker::Gather(btDispatcher& dispatcher, const uint32_t* layerMasks)
{
    // The runs of points of each pair of colliders: a manifold holds the points of one pair of
    // library objects, and of one pair of colliders unless a body is made of several, so the
    // pair is looked up again only when a point names other shapes.
    pairs_.clear();
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        int count = manifold->getNumContacts();
        int index0 = -2, index1 = -2;
        Pair* pair = nullptr;
        for (int j = 0; j < count; ++j)
        {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            if (point.getDistance() > KeepDistance)
                continue;
            if (point.m_index0 != index0 || point.m_index1 != index1)
            {
                index0 = point.m_index0;
                index1 = point.m_index1;
                ColliderRecord* first = PhysicsState::ColliderAt(manifold->getBody0(), index0);
                ColliderRecord* second = PhysicsState::ColliderAt(manifold->getBody1(), index1);
                pair = nullptr;
                if (!first || !second || first == second || !first->collider || !second->collider ||
                    (layerMasks[first->layer] & (1u << second->layer)) == 0)
                    continue;
                bool swapped = first->contactId > second->contactId;
                if (swapped)
                    std::swap(first, second);
                pairs_.push_back({PairKey(first->contactId, second->contactId), first, second, manifold,
                                  static_cast<uint32_t>(pairs_.size()), index0, index1, j, j + 1, swapped, false});
                pair = &pairs_.back();
            }
            if (!pair)
                continue;
            pair->endPoint = j + 1;
            pair->touches = pair->touches || point.getDistance() <= TouchDistance;
        }
    }
    // By pair, and in the order found within one pair.
    std::sort(pairs_.begin(), pairs_.end(),
              [](const Pair& a, const Pair& b) { return a.key < b.key || (a.key == b.key && a.order < b.order); });

    // Pairs in contact now; those that were not in the previous step have begun.
    touching_.clear();
    begins_.clear();
    beginPoints_.clear();
    size_t previous = 0;
    for (size_t start = 0; start < pairs_.size();)
    {
        size_t end = start;
        bool touches = false;
        for (; end < pairs_.size() && pairs_[end].key == pairs_[start].key; ++end)
            touches = touches || pairs_[end].touches;
        uint64_t key = pairs_[start].key;
        while (previous < previous_.size() && previous_[previous] < key)
            ++previous;
        bool lasting = previous < previous_.size() && previous_[previous] == key;
        if (touches || lasting)
            touching_.push_back(key);
        if (touches && !lasting)
        {
            const ColliderRecord& a = *pairs_[start].a;
            const ColliderRecord& b = *pairs_[start].b;
            Begin begin{a.collider,
                        b.collider,
                        a.body ? a.body->rigidbody : nullptr,
                        b.body ? b.body->rigidbody : nullptr,
                        a.trigger || b.trigger,
                        a.body ? a.body->stepVelocity : Vector3(0.0f),
                        b.body ? b.body->stepVelocity : Vector3(0.0f),
                        static_cast<uint32_t>(beginPoints_.size()),
                        0};
            for (size_t k = start; k < end && begin.pointCount < MaxPointsPerContact; ++k)
                begin.pointCount += ReadPoints(pairs_[k], MaxPointsPerContact - begin.pointCount);
            begins_.push_back(std::move(begin));
        }
        start = end;
    }
    std::swap(touching_, previous_);
}

uint32_t ContactTracker::ReadPoints(const Pair& pair, uint32_t room)
{
    uint32_t read = 0;
    for (int j = pair.firstPoint; j < pair.endPoint && read < room; ++j)
    {
        const btManifoldPoint& point = pair.manifold->getContactPoint(j);
        if (point.getDistance() > KeepDistance || point.m_index0 != pair.index0 || point.m_index1 != pair.index1)
            continue;
        // The library's normal points from the second object towards the first; ours from b
        // towards a.
        Vector3 normal = ToEngine(point.m_normalWorldOnB);
        Vector3 where = (ToEngine(point.getPositionWorldOnA()) + ToEngine(point.getPositionWorldOnB())) * 0.5f;
        beginPoints_.push_back(ContactPoint{where, pair.swapped ? -normal : normal, point.getDistance()});
        ++read;
    }
    return read;
}

void ContactTracker::Dispatch()
{
    // Hooks may start, end or move anything; what they change takes effect from the next step,
    // and each side is checked again before each call.
    for (const Begin& begin : begins_)
    {
        DispatchSide(begin, true);
        DispatchSide(begin, false);
    }
    begins_.clear();
    beginPoints_.clear();
}

void ContactTracker::DispatchSide(const Begin& begin, bool sideA)
{
    Collider* self = sideA ? begin.a.Get() : begin.b.Get();
    Collider* other = sideA ? begin.b.Get() : begin.a.Get();
    if (!self || !other || !TakesPart(*self))
        return;
    Rigidbody* selfBody = sideA ? begin.bodyA.Get() : begin.bodyB.Get();
    Rigidbody* otherBody = sideA ? begin.bodyB.Get() : begin.bodyA.Get();

    // The collision as this side sees it, made for the first component that has a hook for it.
    Collision collision;
    bool made = begin.trigger;
    auto make = [&]
    {
        made = true;
        const ContactPoint* points = beginPoints_.data() + begin.firstPoint;
        Vector3 sum(0.0f), normals(0.0f);
        for (uint32_t i = 0; i < begin.pointCount; ++i)
        {
            flipped_[i] = points[i];
            if (!sideA)
                flipped_[i].normal = -flipped_[i].normal;
            sum += flipped_[i].point;
            normals += flipped_[i].normal;
        }
        collision.collider = other;
        collision.rigidbody = otherBody;
        collision.otherObject = otherBody ? &otherBody->Owner() : &other->Owner();
        collision.thisCollider = self;
        collision.contacts = std::span<const ContactPoint>(flipped_.data(), begin.pointCount);
        collision.point = sum / static_cast<float>(begin.pointCount);
        float length = glm::length(normals);
        collision.normal = length > 0.0f ? normals / length : Vector3(0.0f);
        collision.relativeVelocity = sideA ? begin.velocityA - begin.velocityB : begin.velocityB - begin.velocityA;
    };

    // The collider's own object, then the object of its rigid body when that is another one.
    SceneObject* receivers[2] = {&self->Owner(),
                                 selfBody && &selfBody->Owner() != &self->Owner() ? &selfBody->Owner() : nullptr};
    for (SceneObject* receiver : receivers)
    {
        if (!receiver)
            continue;
        // Components added by a hook wait for the next contact.
        size_t count = receiver->Components().size();
        for (size_t i = 0; i < count && i < receiver->Components().size(); ++i)
        {
            if (!TakesPart(*self))
                return;
            Component* component = receiver->Components()[i].get();
            if (begin.trigger ? !component->HasTriggerHook() : !component->HasCollisionHook())
                continue;
            if (component->IsDestroyRequested() || !component->IsActiveAndEnabled())
                continue;
            if (!made)
                make();
            if (begin.trigger)
                Guarded([&] { component->OnTriggerBegin(*other); });
            else
                Guarded([&] { component->OnCollisionBegin(collision); });
        }
    }
}
} // namespace Engine::detail
