// Registration of the physics module's component types.
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace Engine
{
void RegisterPhysicsTypes()
{
    // The calls are made for the registration they cause, and their results are dropped. A new
    // component type of this module needs its own line here.
    TypeOf<Rigidbody>();
    TypeOf<Collider>();
    TypeOf<BoxCollider>();
    TypeOf<SphereCollider>();
    TypeOf<CapsuleCollider>();
    TypeOf<PhysicsSettings>();
    TypeOf<LayerPair>();
}
} // namespace Engine
