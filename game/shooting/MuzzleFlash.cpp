#include "game/shooting/MuzzleFlash.h"

#include "engine/scene/Random.h"
#include "engine/tween/Tweens.h"

namespace Varnello
{
void MuzzleFlash::OnCreate()
{
    GetTransform().SetLocalScale(Engine::Vector3(0));
}

void MuzzleFlash::Play()
{
    shrink.Kill();
    float scale = size * (1.0f + Engine::Random::Range(-sizeVariation, sizeVariation));
    GetTransform().SetLocalScale(Engine::Vector3(scale));
    // A turn about the barrel, so that its rays point another way each shot.
    GetTransform().SetLocalRotation(Engine::Math::Euler(0, 0, Engine::Random::Range(0.0f, 90.0f)));
    shrink = Engine::Tweens::ScaleUniform(GetTransform(), 0.0f, seconds).SetEase(Engine::Ease::InQuad);
}
} // namespace Varnello
