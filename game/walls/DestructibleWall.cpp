#include "game/walls/DestructibleWall.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/scene/World.h"
#include "engine/ui/WorldLabel.h"
#include "game/camera/CamerasController.h"
#include "game/core/Mediator.h"

namespace Varnello
{
void DestructibleWall::Reflect(Engine::TypeBuilder<DestructibleWall>& b)
{
    b.Name("Varnello.DestructibleWall")
        .Base<WallWithHealth>()
        .Field("destructibleConfig", &DestructibleWall::destructibleConfig, Engine::Required)
        .Field("wallBody", &DestructibleWall::wallBody)
        .Field("wholeWall", &DestructibleWall::wholeWall, Engine::Required)
        .Field("destructedParts", &DestructibleWall::destructedParts, Engine::Required)
        .Field("hitSound", &DestructibleWall::hitSound)
        .Field("hitFeedback", &DestructibleWall::hitFeedback)
        .Field("burstSound", &DestructibleWall::burstSound)
        .Field("burstVibrationStrength", &DestructibleWall::burstVibrationStrength)
        .Field("burstVibrationSeconds", &DestructibleWall::burstVibrationSeconds)
        .Field("burstShake", &DestructibleWall::burstShake);
}

bool DestructibleWall::CheckEndHealth()
{
    return currentHealth <= 0.0f && !isDestructed;
}

void DestructibleWall::StartWork()
{
    WallWithHealth::StartWork();
    DefaultInit();
}

void DestructibleWall::DefaultInit()
{
    isKilling = true;
    for (auto& part : wholeWall)
    {
        part->Init();
        part->DisablePhysics();
    }
    for (auto& part : destructedParts)
    {
        part->Init();
        part->DisablePhysics();
        part->StartRoutine(part->HideRoutine(0.0f));
    }
}

void DestructibleWall::AcceptDamage(float damage)
{
    currentHealth -= damage;
    WriteHealth();
    if (CheckEndHealth())
    {
        Destruct();
    }
    else if (!isDestructed)
    {
        if (hitSound)
            hitSound->PlayOneShot();
        if (hitFeedback)
            hitFeedback->Play();
    }
}

void DestructibleWall::Destruct()
{
    isKilling = false;
    isDestructed = true;
    if (wallBody)
    {
        wallBody->SetDetectCollisions(false);
        wallBody->SetKinematic(true);
    }
    for (auto& part : wholeWall)
        part->StartRoutine(part->HideRoutine(0.0f));
    for (auto& part : destructedParts)
    {
        part->EnablePhysics();
        part->Show();
        part->AddRandomForce(destructibleConfig->DestructForceMultiplier());
    }
    if (healthText)
        healthText->Owner().SetActive(false);
    if (burstSound)
        burstSound->PlayOneShot();
    Engine::Haptics::Vibrate(burstVibrationStrength, burstVibrationSeconds);
    if (Mediator* mediator = Mediator::Instance(); mediator && mediator->CamerasController())
        mediator->CamerasController()->ShakeMain(burstShake);
    if (destructedCallback.HasListeners())
        destructedCallback.Raise();
    GetWorld()->Destroy(&Owner(), destructibleConfig->HidePartsDelay());
}

} // namespace Varnello
