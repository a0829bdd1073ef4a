#include "game/walls/WallHitFeedback.h"

#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/WorldLabel.h"

namespace Varnello
{
void WallHitFeedback::Reflect(Engine::TypeBuilder<WallHitFeedback>& b)
{
    b.Name("Varnello.WallHitFeedback")
        .Base<Engine::Component>()
        .Field("flashRenderers", &WallHitFeedback::flashRenderers)
        .Field("flashColor", &WallHitFeedback::flashColor, Engine::Range{0, 1})
        .Field("flashSeconds", &WallHitFeedback::flashSeconds)
        .Field("label", &WallHitFeedback::label)
        .Field("punchScale", &WallHitFeedback::punchScale)
        .Field("punchSeconds", &WallHitFeedback::punchSeconds);
}

void WallHitFeedback::Play()
{
    // The label's scale is the wall's to set (it undoes the wall's own scale on the first frame);
    // the punch multiplies whatever it was before the first hit.
    if (label && !labelScaleTaken)
    {
        labelScale = label->GetTransform().LocalScale();
        labelScaleTaken = true;
    }
    // Each tween's setter captures only this component, so that making one allocates nothing.
    flashTween.Kill();
    flash = 1;
    ApplyFlash();
    flashTween = Engine::Tweens::To([this] { return flash; },
                                    [this](float value)
                                    {
                                        flash = value;
                                        ApplyFlash();
                                    },
                                    0.0f, flashSeconds, this);
    punchTween.Kill();
    punch = 1;
    ApplyPunch();
    punchTween = Engine::Tweens::To([this] { return punch; },
                                    [this](float value)
                                    {
                                        punch = value;
                                        ApplyPunch();
                                    },
                                    0.0f, punchSeconds, this);
}

void WallHitFeedback::ApplyFlash()
{
    Engine::Color emission(flashColor.r, flashColor.g, flashColor.b, flashColor.a * flash);
    for (const Engine::Ref<Engine::MeshRenderer>& renderer : flashRenderers)
        if (renderer)
            renderer->emission = emission;
}

void WallHitFeedback::ApplyPunch()
{
    if (label && labelScaleTaken)
        label->GetTransform().SetLocalScale(labelScale * (1.0f + punchScale * punch));
}

void WallHitFeedback::OnDestroy()
{
    flashTween.Kill();
    punchTween.Kill();
}
} // namespace Varnello
