#include "game/shooting/ImpactSparks.h"

#include <algorithm>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Random.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "game/core/Mediator.h"
#include "game/pool/ObjectPooler.h"

namespace Varnello
{
void ImpactSparks::Reflect(Engine::TypeBuilder<ImpactSparks>& b)
{
    b.Name("Varnello.ImpactSparks")
        .Base<Engine::Component>()
        .Field("polledObjectType", &ImpactSparks::polledObjectType)
        .Field("pieces", &ImpactSparks::pieces)
        .Field("distance", &ImpactSparks::distance)
        .Field("rise", &ImpactSparks::rise)
        .Field("spread", &ImpactSparks::spread)
        .Field("seconds", &ImpactSparks::seconds);
}

void ImpactSparks::Play(Engine::Vector3 point, Engine::Vector3 normal)
{
    for (Engine::Tween& tween : tweens)
        tween.Kill();
    tweens.clear(); // keeps its room: plays allocate nothing
    GetTransform().SetPosition(point);
    Engine::Vector3 out = glm::length(normal) > 1e-6f ? glm::normalize(normal) : Engine::Math::Up;
    float fan = Engine::Math::Clamp01(spread);
    playing = true;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        if (!pieces[i])
            continue;
        Engine::Vector3 direction = out + Engine::Random::InsideUnitSphere() * fan;
        if (glm::length(direction) < 1e-4f)
            direction = out;
        direction = glm::normalize(direction);
        float reach = distance * Engine::Random::Range(0.5f, 1.0f);
        Engine::Transform& piece = pieces[i]->GetTransform();
        piece.SetLocalPosition(Engine::Vector3(0));
        piece.SetLocalScale(Engine::Vector3(1));
        // A streak along its flight.
        piece.SetRotation(Engine::Math::LookRotation(direction, std::abs(direction.y) > 0.99f ? Engine::Math::Forward
                                                                                              : Engine::Math::Up));
        tweens.push_back(Engine::Tweens::Jump(piece, point + direction * reach, rise, 1, seconds));
        tweens.push_back(Engine::Tweens::ScaleUniform(piece, 0.0f, seconds).SetEase(Engine::Ease::InQuad));
    }
    // Every piece flies as long: the last tween made ends last in its frame.
    if (tweens.empty())
        Finish();
    else
        tweens.back().OnComplete([this] { Finish(); });
}

void ImpactSparks::OnCreate()
{
    // Made with the pool, once a session: the room for its plays' tweens is taken then, in its
    // own handles and in the tween pools (every spray of the pool may fly at once), so that no
    // hit grows them.
    size_t need = pieces.size() * 2;
    tweens.reserve(need);
    if (Engine::TweenSystem* system = Engine::TweenSystem::Current())
        system->SetCapacity(system->TweenCapacity() + static_cast<int>(need), system->SequenceCapacity());
}

void ImpactSparks::Finish()
{
    if (!playing)
        return;
    playing = false;
    if (Mediator* mediator = Mediator::Instance(); mediator && mediator->ObjectPooler())
        mediator->ObjectPooler()->DestroyObject(&Owner());
}

void ImpactSparks::OnDisable()
{
    // Back in the pool (or going with the scene): nothing flies on.
    for (Engine::Tween& tween : tweens)
        tween.Kill();
    tweens.clear();
    playing = false;
}
} // namespace Varnello
