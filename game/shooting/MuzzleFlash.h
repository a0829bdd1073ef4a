// The flash at the muzzle of a shot: its object pops to a size and a turn about the barrel (a
// little different each shot) and shrinks away, so that a held fire flickers. Idle, it stands at zero scale and draws
// nothing.
#pragma once

#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace Varnello
{
class MuzzleFlash : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<MuzzleFlash>& b)
    {
        b.Name("Varnello.MuzzleFlash")
            .Base<Engine::Component>()
            .Field("size", &MuzzleFlash::size)
            .Field("sizeVariation", &MuzzleFlash::sizeVariation)
            .Field("seconds", &MuzzleFlash::seconds);
    }

    // One flash; a shot during the last one starts it again.
    void Play();
    bool IsShowing() const { return shrink.IsActive(); }

    void OnCreate() override;
    void OnDestroy() override { shrink.Kill(); }

private:
    // The flash's scale at the shot, varied by up to ± `sizeVariation` of it (from the engine's
    // seeded generator), and how long it takes to shrink away.
    float size = 1.0f;
    float sizeVariation = 0.2f;
    float seconds = 0.05f;

    Engine::Tween shrink;
};
} // namespace Varnello
