/*
 * Copies authored gravity and ignored layer pairs into a physics world, leaving pairs already
 * ignored there ignored.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/physics/PhysicsWorld.h"

namespace Engine
{
void PhysicsSettings::ApplyTo(PhysicsWorld& physics) const
{
    physics.SetGravity(gravity);
    for (const LayerPair& pair : ignoredLayerPairs)
        physics.IgnoreLayerCollision(pair.a, pair.b, true);
}
} // namespace Engine
