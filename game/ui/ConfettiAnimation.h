// The win screen's shower of confetti pieces, one per sprite, that jump out, spin, fall and fade.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/tween/Sequence.h"

namespace Engine
{
class Sprite;
class UIImage;
} // namespace Engine

namespace Varnello::UI
{
class ConfettiAnimation : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<ConfettiAnimation>& b);

    void PlayAnimation();
    // Ends every sequence at its end state.
    void OnDestroy() override;
    size_t PieceCount() const { return sequencesConfetti.size(); }

private:
    Engine::Ref<Engine::UIImage> prefab;
    std::vector<std::shared_ptr<Engine::Sprite>> sprites;
    std::vector<Engine::Sequence> sequencesRotate;
    std::vector<Engine::Sequence> sequencesConfetti;
};
} // namespace Varnello::UI
