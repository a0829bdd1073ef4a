#include "game/ui/ConfettiAnimation.h"

#include <algorithm>

#include "engine/scene/Random.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UITweens.h"

namespace Varnello::UI
{
void ConfettiAnimation::Reflect(Engine::TypeBuilder<ConfettiAnimation>& b)
{
    b.Name("Varnello.UI.ConfettiAnimation")
        .Base<Engine::Component>()
        .Field("prefab", &ConfettiAnimation::prefab, Engine::Required)
        .Field("sprites", &ConfettiAnimation::sprites);
}

void ConfettiAnimation::PlayAnimation()
{
    using Engine::Tweens;
    Tweens::SetCapacity(200, 150);
    sequencesConfetti.clear();
    sequencesRotate.clear();
    for (const std::shared_ptr<Engine::Sprite>& sprite : sprites)
    {
        Engine::UIImage* piece = GetWorld()->Instantiate(*prefab, &GetTransform(), false);
        piece->SetSprite(sprite);
        Engine::Vector2 p = Engine::Random::InsideUnitCircle();
        float r = Engine::Random::Range(1.0f, 3.0f);
        Engine::Transform& transform = piece->GetTransform();

        Engine::Sequence spin = Tweens::CreateSequence();
        spin.Append(Tweens::LocalRotate(transform, Engine::Vector3(0, 0, 180), 0.25f).SetEase(Engine::Ease::Linear))
            .Append(Tweens::LocalRotate(transform, Engine::Vector3(0, 0, 360), 0.25f).SetEase(Engine::Ease::Linear))
            .SetLoops(-1, Engine::LoopType::Restart);

        Engine::Sequence flight = Tweens::CreateSequence();
        flight.Append(Tweens::LocalJump(transform, Engine::Vector3(600 * p.x, 600 * p.y, 0), 300, 1, 0.3f))
            .Append(Engine::UITweens::Fade(*piece, 0, 0.25f * r))
            .Join(Tweens::MoveY(transform, 0, r))
            .AppendCallback(
                [this, spin]() mutable
                {
                    // This piece's spin stops with its flight: out of the list (a later call may
                    // have made a new one, which no longer holds it), ended at its end state.
                    std::erase(sequencesRotate, spin);
                    spin.Kill(true);
                });
        sequencesRotate.push_back(spin);
        sequencesConfetti.push_back(flight);
    }
}

void ConfettiAnimation::OnDestroy()
{
    for (Engine::Sequence& sequence : sequencesRotate)
        sequence.Kill(true);
    for (Engine::Sequence& sequence : sequencesConfetti)
        sequence.Kill(true);
}
} // namespace Varnello::UI
