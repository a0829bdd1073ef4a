// Easing curves.
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/base/Math.h"

namespace Engine
{
namespace
{
constexpr float BackPull = 1.70158f; // how far the back curves overshoot
constexpr float BackPullInOut = BackPull * 1.525f;
} // namespace

float ApplyEase(Ease ease, float t)
{
    t = Math::Clamp01(t);
    switch (ease)
    {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic:
    {
        float r = 1.0f - t;
        return 1.0f - r * r * r;
    }
    case Ease::InOutCubic:
    {
        if (t < 0.5f)
            return 4.0f * t * t * t;
        float r = 1.0f - t;
        return 1.0f - 4.0f * r * r * r;
    }
    case Ease::InSine: return 1.0f - std::cos(t * Math::Pi * 0.5f);
    case Ease::OutSine: return std::sin(t * Math::Pi * 0.5f);
    case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * Math::Pi));
    case Ease::InBack: return t * t * ((BackPull + 1.0f) * t - BackPull);
    case Ease::OutBack:
    {
        float r = t - 1.0f;
        return 1.0f + r * r * ((BackPull + 1.0f) * r + BackPull);
    }
    case Ease::InOutBack:
    {
        if (t < 0.5f)
        {
            float s = 2.0f * t;
            return 0.5f * s * s * ((BackPullInOut + 1.0f) * s - BackPullInOut);
        }
        float s = 2.0f * t - 2.0f;
        return 0.5f * (s * s * ((BackPullInOut + 1.0f) * s + BackPullInOut) + 2.0f);
    }
    }
    return t;
}
} // namespace Engine
