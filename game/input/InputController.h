// Turns the primary pointer into a press, a release and, every frame while the finger is down,
// a swipe value: how far the finger has moved sideways from the swipe's anchor. The anchor is
// where the finger went down; it jumps to the finger's last position when the finger turns
// back against the current swipe, so a reversal starts a fresh swipe at once.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "game/input/InputConfig.h"

namespace Varnello
{
class InputController : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<InputController>& b)
    {
        b.Name("Varnello.InputController")
            .Base<Engine::Component>()
            .Field("inputConfig", &InputController::inputConfig, Engine::Required);
    }

    // The swipe value, every frame while the finger is down.
    Engine::EventSink<float> SwipingCallBack() { return swipingCallBack.Sink(); }
    // The finger went down.
    Engine::EventSink<> PressedCallback() { return pressedCallback.Sink(); }
    // The finger was lifted.
    Engine::EventSink<> UnPressedCallback() { return unPressedCallback.Sink(); }

    bool IsPressed() const { return isPressed; }

    void OnFrame() override;

    // The pointer's horizontal position: -1 at the left edge, 0 at the centre, +1 at the right
    // (not clamped), for a pixel x on a screen `screenWidth` pixels wide.
    static float NormalisedX(float pixelX, float screenWidth);

private:
    // ---- its events (raised by it alone; others subscribe through the sinks above)
    Engine::Event<float> swipingCallBack;
    Engine::Event<> pressedCallback;
    Engine::Event<> unPressedCallback;

    void CalculateSwipeOffset();
    float GetFingerPositionX() const;
    void ResetOffset();
    bool CheckReverseSwipeDirection(float x) const;
    void TryPress();

    std::shared_ptr<InputConfig> inputConfig;
    bool isPressed = false;
    float startPoint = 0;
    float endPoint = 0;
    float previousEndPosition = 0;
    float tempOffset = 0;
};
} // namespace Varnello
