// Internal to engine/physics: finds the contacts that began in a physics step and calls the
// contact hooks for them.
//
// After each step the touching collider pairs are collected from the library's contact
// manifolds, keyed by the two colliders' contact ids and sorted (a pair at a time, its runs of
// points in the order found); a pair that was not in the previous step's sorted list has begun,
// and only a begun pair's points are read out of the manifolds. The lists and the begins are
// kept from step to step, so a steady game allocates nothing here.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/base/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Ref.h"

class btDispatcher;
class btPersistentManifold;

namespace Engine::detail
{
struct ColliderRecord;

class ContactTracker
{
public:
    ContactTracker();
    // Collects the pairs touching now and remembers those that began. `layerMasks[n]` has bit m
    // set when layers n and m collide.
    void Gather(btDispatcher& dispatcher, const uint32_t* layerMasks);
    // Calls OnTriggerBegin / OnCollisionBegin for the pairs that began, then forgets them.
    void Dispatch();
    // Forgets everything (the next touching pairs all begin).
    void Clear();

private:
    // A run of points of one pair of colliders in one manifold: its points from `firstPoint` up
    // to `endPoint` that are near enough and name the run's two shapes.
    struct Pair
    {
        uint64_t key;
        ColliderRecord* a; // the pair's collider with the smaller contact id
        ColliderRecord* b;
        const btPersistentManifold* manifold;
        uint32_t order; // the run's place in the order found
        int index0, index1;
        int firstPoint, endPoint;
        bool swapped; // a is the manifold's second object
        bool touches; // a point is closer than the distance at which contacts begin
    };
    struct Begin
    {
        Ref<Collider> a;
        Ref<Collider> b;
        Ref<Rigidbody> bodyA;
        Ref<Rigidbody> bodyB;
        bool trigger;
        Vector3 velocityA;
        Vector3 velocityB;
        uint32_t firstPoint;
        uint32_t pointCount;
    };

    void DispatchSide(const Begin& begin, bool sideA);
    // Appends the points of a run to beginPoints_, up to `room` of them; returns how many.
    uint32_t ReadPoints(const Pair& pair, uint32_t room);

    std::vector<Pair> pairs_;
    std::vector<uint64_t> touching_;
    std::vector<uint64_t> previous_;
    std::vector<Begin> begins_;
    std::vector<ContactPoint> beginPoints_; // oriented for side a
    std::array<ContactPoint, 4> flipped_{}; // side b's view of a begin's points
};
} // namespace Engine::detail
