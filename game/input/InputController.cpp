#include "game/input/InputController.h"

#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UIInput.h"

namespace Varnello
{
float InputController::NormalisedX(float pixelX, float screenWidth)
{
    return (pixelX + screenWidth * -0.5f) / screenWidth * 2.0f;
}

void InputController::OnFrame()
{
    CalculateSwipeOffset();
    if (isPressed)
        swipingCallBack.Raise(tempOffset);
}

void InputController::CalculateSwipeOffset()
{
    // A press on a widget that keeps its presses (the pause button) is not the game's.
    if (Engine::Input::PrimaryHeld() && !Engine::UIInput::PressKeptByWidget())
    {
        TryPress();
        float x = GetFingerPositionX();
        endPoint = x;
        if (CheckReverseSwipeDirection(x))
            startPoint = previousEndPosition;
        previousEndPosition = x;
        tempOffset = (x - startPoint) * inputConfig->OffsetSensitivity();
    }
    else
    {
        ResetOffset();
    }
}

float InputController::GetFingerPositionX() const
{
    return NormalisedX(Engine::Input::PrimaryPosition().x, static_cast<float>(Engine::Screen::Width()));
}

void InputController::ResetOffset()
{
    if (!isPressed)
        return;
    // A release also forgets the last swipe, so that the next press steers from where its
    // finger goes down rather than from the previous press's last point.
    startPoint = 0;
    endPoint = 0;
    tempOffset = 0;
    isPressed = false;
    unPressedCallback.Raise();
}

bool InputController::CheckReverseSwipeDirection(float x) const
{
    return (x < previousEndPosition && tempOffset > 0) || (x > previousEndPosition && tempOffset < 0);
}

void InputController::TryPress()
{
    if (isPressed)
        return;
    startPoint = GetFingerPositionX();
    // The new press has no history: its first frame compares with its own point.
    previousEndPosition = startPoint;
    isPressed = true;
    pressedCallback.Raise();
}
} // namespace Varnello
