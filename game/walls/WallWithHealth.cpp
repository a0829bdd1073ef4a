#include "game/walls/WallWithHealth.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/ui/WorldLabel.h"

namespace Varnello
{
std::string FormatHealth(float health)
{
    double value = health;
    if (value == 0.0)
        return std::signbit(value) ? "-0" : "0";
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // Round to 7 significant digits first: the rounding decides the exponent (9999999.6 is 1E+07).
    std::string scientific = fmt::format("{:.6e}", value);
    size_t e = scientific.find('e');
    int exponent = std::stoi(scientific.substr(e + 1));
    auto trim = [](std::string digits)
    {
        if (digits.find('.') != std::string::npos)
        {
            while (!digits.empty() && digits.back() == '0')
                digits.pop_back();
            if (!digits.empty() && digits.back() == '.')
                digits.pop_back();
        }
        return digits;
    };
    if (exponent <= -5)
        return fmt::format("{}E-{:02}", trim(scientific.substr(0, e)), -exponent);
    if (exponent >= 7)
        return fmt::format("{}E+{:02}", trim(scientific.substr(0, e)), exponent);
    return trim(fmt::format("{:.{}f}", value, std::max(0, 6 - exponent)));
}

void WallWithHealth::Reflect(Engine::TypeBuilder<WallWithHealth>& b)
{
    b.Name("Varnello.WallWithHealth")
        .Base<WallBase>()
        .Field("startHealth", &WallWithHealth::startHealth, Engine::Range{0, 100000})
        .Field("healthText", &WallWithHealth::healthText);
}

bool WallWithHealth::CheckEndHealth()
{
    return currentHealth <= 0.0f;
}

void WallWithHealth::StartWork()
{
    Engine::Vector3 scale = GetTransform().LocalScale();
    if (healthText)
        healthText->GetTransform().SetLocalScale(Engine::Vector3(1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z));
    currentHealth = startHealth;
    WriteHealth();
}

void WallWithHealth::WriteHealth()
{
    if (healthText)
        healthText->SetText(FormatHealth(currentHealth));
}
} // namespace Varnello
