// One part of a destructible wall's look: shown or hidden, and physical once the wall bursts.
#pragma once

#include "engine/scene/Component.h"

namespace Engine
{
class MeshRenderer;
class Collider;
class Rigidbody;
} // namespace Engine

namespace Varnello
{
class DestructibleWallPart : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<DestructibleWallPart>& b)
    {
        b.Name("Varnello.DestructibleWallPart").Base<Engine::Component>();
    }

    // Adds a rigid body to the part (once).
    void Init();
    void EnablePhysics();
    void DisablePhysics();
    // A force of a random point in the unit ball times `multiplier`, acting for one physics step.
    void AddRandomForce(float multiplier);
    void Show();
    // Turns the renderer off after `delay` seconds of game time (at least until the next frame).
    void Hide(float delay);
    Engine::Routine HideRoutine(float delay);

    Engine::MeshRenderer* CacheRenderer();
    Engine::Collider* CacheCollider();

    // A disabled or destroyed part stops its routines: a pending hide does not happen.
    void OnDisable() override { StopAllRoutines(); }
    void OnDestroy() override { StopAllRoutines(); }

private:
    Engine::Ref<Engine::MeshRenderer> cacheRenderer;
    Engine::Ref<Engine::Collider> cacheCollider;
    Engine::Ref<Engine::Rigidbody> myBody;
    bool colliderLooked = false;
};
} // namespace Varnello
