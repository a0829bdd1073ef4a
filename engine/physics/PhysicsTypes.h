// Registration of the physics module's component types with the engine's reflection.
#pragma once

namespace Engine
{
// Registers Rigidbody, Collider, BoxCollider, SphereCollider and CapsuleCollider, so that content
// can name them and copies of templates can make them. Safe to call more than once.
void RegisterPhysicsTypes();
} // namespace Engine
