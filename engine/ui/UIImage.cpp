#include "engine/ui/UIImage.h"

#include <cmath>

namespace Engine
{
namespace
{
float ClampFill(float amount)
{
    return std::isnan(amount) ? 0.0f : Math::Clamp01(amount);
}
} // namespace

// Authored content may hold any number; it is clamped where it is read too.
float UIImage::FillAmount() const
{
    return ClampFill(fillAmount);
}

void UIImage::SetFillAmount(float amount)
{
    fillAmount = ClampFill(amount);
}
} // namespace Engine
