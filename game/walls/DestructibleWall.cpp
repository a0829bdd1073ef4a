#include "engine/audio/AudioSource.h"
#include "engine/platform/Haptics.h"
#include <cmath>

#include <fmt/format.h>

#include "engine/base/Log.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Random.h"
#include "engine/scene/World.h"
#include "engine/ui/WorldLabel.h"
#include "game/camera/CamerasController.h"
#include "game/core/Mediator.h"
#include "game/walls/DestructibleWall.h"
#include "game/walls/WallPower.h"

namespace Varnello
{
// ---- health text ---------------------------------------------------------------------------

std::string FormatHealth(float health)
{
    double value = health;
    if (value == 0.0)
        return std::signbit(value) ? "-0" : "0";
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // Round to 7 significant digits first: the rounding decides the exponent (9999999.6 is 1E+07).
    std::string scientific = fmt::format("{:.6e}", value);
    size_t e = scientific.find('e');
    int exponent = std::stoi(scientific.substr(e + 1));
    auto trim = [](std::string digits)
    {
        if (digits.find('.') != std::string::npos)
        {
            while (!digits.empty() && digits.back() == '0')
                digits.pop_back();
            if (!digits.empty() && digits.back() == '.')
                digits.pop_back();
        }
        return digits;
    };
    if (exponent <= -5)
        return fmt::format("{}E-{:02}", trim(scientific.substr(0, e)), -exponent);
    if (exponent >= 7)
        return fmt::format("{}E+{:02}", trim(scientific.substr(0, e)), exponent);
    return trim(fmt::format("{:.{}f}", value, std::max(0, 6 - exponent)));
}

// ---- walls ---------------------------------------------------------------------------------

void WallWithHealth::Reflect(Engine::TypeBuilder<WallWithHealth>& b)
{
    b.Name("Varnello.WallWithHealth")
        .Base<WallBase>()
        .Field("startHealth", &WallWithHealth::startHealth, Engine::Range{0, 100000})
        .Field("healthText", &WallWithHealth::healthText);
}

bool WallWithHealth::CheckEndHealth()
{
    return currentHealth <= 0.0f;
}

void WallWithHealth::StartWork()
{
    Engine::Vector3 scale = GetTransform().LocalScale();
    if (healthText)
        healthText->GetTransform().SetLocalScale(Engine::Vector3(1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z));
    currentHealth = startHealth;
    WriteHealth();
}

void WallWithHealth::WriteHealth()
{
    if (healthText)
        healthText->SetText(FormatHealth(currentHealth));
}

void WallVisualization::Reflect(Engine::TypeBuilder<WallVisualization>& b)
{
    b.Name("Varnello.WallVisualization").Base<Engine::Component>().Field("text", &WallVisualization::text);
}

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

// ---- parts ---------------------------------------------------------------------------------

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
