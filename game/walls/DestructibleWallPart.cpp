#include "game/walls/DestructibleWallPart.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Random.h"
#include "engine/scene/World.h"

namespace Varnello
{
Engine::MeshRenderer* DestructibleWallPart::CacheRenderer()
{
    if (!cacheRenderer)
        cacheRenderer = GetComponent<Engine::MeshRenderer>();
    return cacheRenderer.Get();
}

Engine::Collider* DestructibleWallPart::CacheCollider()
{
    if (!colliderLooked)
    {
        cacheCollider = GetComponent<Engine::Collider>();
        colliderLooked = true;
    }
    return cacheCollider.Get();
}

void DestructibleWallPart::Init()
{
    if (!myBody)
        myBody = Owner().AddComponent<Engine::Rigidbody>();
}

void DestructibleWallPart::EnablePhysics()
{
    if (myBody)
        myBody->SetKinematic(false);
    if (Engine::Collider* collider = CacheCollider())
        collider->SetEnabled(true);
}

void DestructibleWallPart::DisablePhysics()
{
    if (myBody)
        myBody->SetKinematic(true);
    if (Engine::Collider* collider = CacheCollider())
        collider->SetEnabled(false);
}

void DestructibleWallPart::AddRandomForce(float multiplier)
{
    if (myBody)
        myBody->AddForce(Engine::Random::InsideUnitSphere() * multiplier);
}

void DestructibleWallPart::Show()
{
    if (Engine::MeshRenderer* renderer = CacheRenderer())
        renderer->SetEnabled(true);
}

void DestructibleWallPart::Hide(float delay)
{
    StartRoutine(HideRoutine(delay));
}

Engine::Routine DestructibleWallPart::HideRoutine(float delay)
{
    co_await Engine::WaitForSeconds{delay};
    if (Engine::MeshRenderer* renderer = CacheRenderer())
        renderer->SetEnabled(false);
}
} // namespace Varnello
