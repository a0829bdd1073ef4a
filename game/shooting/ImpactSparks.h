// A little spray of sparks where a bullet strikes: a pooled object that flings its pieces out of
// the struck surface in short arcs, shrinks them away and goes back to its pool.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "game/pool/IPooledObject.h"

namespace Engine
{
class MeshRenderer;
}

namespace Varnello
{
class ImpactSparks : public Engine::Component, public ObjectPool::IPooledObject
{
public:
    static void Reflect(Engine::TypeBuilder<ImpactSparks>& b);

    ObjectPool::PolledObjectType Type() const final { return polledObjectType; }

    // Sprays the pieces from `point` around `normal` (the struck surface's outward normal); the
    // object returns itself to the pool when they have flown. Directions and reaches come from
    // the engine's seeded generator, so a seed replays the same sparks.
    void Play(Engine::Vector3 point, Engine::Vector3 normal);
    bool IsPlaying() const { return playing; }

    void OnCreate() override;
    void OnDisable() override;

private:
    void Finish();

    ObjectPool::PolledObjectType polledObjectType = ObjectPool::PolledObjectType::ImpactSparks;
    // ---- the look
    std::vector<Engine::Ref<Engine::MeshRenderer>> pieces;
    // How far a piece flies (each goes between half and all of it), and how high its arc rises.
    float distance = 0.9f;
    float rise = 0.25f;
    // How far the pieces fan out from the normal: 0 along it, 1 up to a right angle.
    float spread = 0.8f;
    float seconds = 0.28f;

    std::vector<Engine::Tween> tweens; // two a piece, made anew at each play
    bool playing = false;
};
} // namespace Varnello
