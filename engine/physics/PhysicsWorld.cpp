// The physics world's public face; the work is done by its detail::PhysicsState.
#include "engine/physics/PhysicsWorld.h"

#include "engine/base/Log.h"
#include "engine/physics/detail/PhysicsState.h"
#include "engine/scene/World.h"

namespace Engine
{
namespace
{
bool ValidLayer(int layer)
{
    return layer >= 0 && layer < PhysicsWorld::LayerCount;
}
} // namespace

PhysicsWorld::PhysicsWorld() : state_(std::make_unique<detail::PhysicsState>()) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(const World* world)
{
    return world ? dynamic_cast<PhysicsWorld*>(world->physics) : nullptr;
}

void PhysicsWorld::Simulate(float step)
{
    state_->Simulate(step);
}

void PhysicsWorld::DispatchContacts()
{
    state_->DispatchContacts();
}

void PhysicsWorld::AfterSteps()
{
    state_->CarryOutChanges();
}

Vector3 PhysicsWorld::Gravity() const
{
    return state_->Gravity();
}

void PhysicsWorld::SetGravity(Vector3 gravity)
{
    state_->SetGravity(gravity);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    if (!ValidLayer(layerA) || !ValidLayer(layerB))
    {
        Debug::LogError(fmt::format("IgnoreLayerCollision({}, {}): layers are 0 to 31.", layerA, layerB));
        return;
    }
    state_->SetLayersCollide(layerA, layerB, !ignore);
}

bool PhysicsWorld::IsLayerCollisionIgnored(int layerA, int layerB) const
{
    return ValidLayer(layerA) && ValidLayer(layerB) && !state_->LayersCollide(layerA, layerB);
}

uint32_t PhysicsWorld::LayersTouching(int layer) const
{
    uint32_t mask = 0;
    for (int other = 0; other < LayerCount; ++other)
        if (!IsLayerCollisionIgnored(layer, other))
            mask |= 1u << other;
    return mask;
}

const PhysicsWorld::StepCounters& PhysicsWorld::Counters() const
{
    return state_->Counters();
}

int PhysicsWorld::SimulatedBodies() const
{
    return state_->SimulatedBodies();
}

int PhysicsWorld::SleepingBodies() const
{
    return state_->SleepingBodies();
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                           bool hitTriggers)
{
    return state_->Raycast(origin, direction, maxDistance, hit, layerMask, hitTriggers);
}
} // namespace Engine
