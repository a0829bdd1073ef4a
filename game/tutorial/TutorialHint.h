// A tutorial hint on the canvas. It keeps out of the pause panel's way (hidden while the game is
// paused: the hints lie above the game screen), and when it has a hand, the hand keeps pressing
// the screen in real time, so that it stays lively while the game crawls in slow motion; a hand
// that slides swipes sideways while pressed, towards the side it is told.
#pragma once

#include "engine/scene/Component.h"
#include "engine/tween/Sequence.h"

namespace Engine
{
class UIImage;
class UIRect;
} // namespace Engine

namespace Varnello
{
class TutorialHint : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<TutorialHint>& b);

    void OnEnable() override;
    void OnDisable() override;
    // Follows the world's pause, paused or not.
    void OnFrame() override;
    bool RunsWhilePaused() const override { return true; }
    // The side a sliding hand swipes to (-1 left, +1 right), from its next press on.
    void SlideTowards(float side);

private:
    void PlayPress();

    Engine::Ref<Engine::UIRect> hand;       // none: a hint without a hand
    Engine::Ref<Engine::UIImage> pressRing; // the ring under the finger while it presses
    float raisedScale = 1.15f;
    float pressSeconds = 0.2f;
    float holdSeconds = 0.7f;
    float restSeconds = 0.35f;
    float slide = 0; // reference pixels the hand moves while it presses (0: it only presses)
    float side = 1;
    float restX = 0; // where the hand rests, read at the first press
    bool restRead = false;
    Engine::Sequence pressSequence;
};
} // namespace Varnello
