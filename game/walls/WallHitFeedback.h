// What a wall shows when a bullet hits it without bursting it: its intact look flashes towards a
// colour and its health label jumps in size, both settling back over a moment. Tuned in the wall's
// template; a hit while a flash or a punch still runs starts it again from its peak.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace Engine
{
class MeshRenderer;
class WorldLabel;
} // namespace Engine

namespace Varnello
{
class WallHitFeedback : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<WallHitFeedback>& b);

    // Flashes the renderers and punches the label (allocates nothing once the tweens are warm).
    void Play();

    // ---- what a test reads
    float Flash() const { return flash; }
    float Punch() const { return punch; }

    void OnDestroy() override;

private:
    void ApplyFlash();
    void ApplyPunch();

    // ---- the flash
    std::vector<Engine::Ref<Engine::MeshRenderer>> flashRenderers;
    // The colour flashed to; its alpha is how far the look goes at the hit (1: fully).
    Engine::Color flashColor{1, 1, 1, 0.85f};
    float flashSeconds = 0.12f;

    // ---- the punch of the health label
    Engine::Ref<Engine::WorldLabel> label;
    // The label's growth at the hit, as a share of its size (0.35: 35 % larger).
    float punchScale = 0.35f;
    float punchSeconds = 0.2f;

    float flash = 0; // 1 at the hit, 0 settled
    float punch = 0;
    Engine::Vector3 labelScale{1, 1, 1}; // the label's own scale, taken at the first hit
    bool labelScaleTaken = false;
    Engine::Tween flashTween;
    Engine::Tween punchTween;
};
} // namespace Varnello
