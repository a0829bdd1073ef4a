// A wall with a health number shown in a world-space label; by itself it takes no damage.
#pragma once

#include <string>

#include "engine/scene/Ref.h"
#include "game/walls/WallBase.h"

namespace Engine
{
class WorldLabel;
}

namespace Varnello
{
class WallWithHealth : public WallBase
{
public:
    static void Reflect(Engine::TypeBuilder<WallWithHealth>& b);

    // True when the health is used up (0 counts as used up).
    virtual bool CheckEndHealth();
    float CurrentHealth() const { return currentHealth; }
    float StartHealth() const { return startHealth; }
    Engine::WorldLabel* HealthText() const { return healthText.Get(); }
    // The health the wall starts with; takes effect when set before the wall's first frame
    // (a level that places walls by rule gives each its own).
    void SetStartHealth(float health) { startHealth = health; }

    void OnFirstFrame() override { StartWork(); }

protected:
    // Keeps the label's authored size against the wall's own scale, sets the health and shows it.
    virtual void StartWork();
    // Writes the current health into the label in the health text format.
    void WriteHealth();

    float startHealth = 0;
    Engine::Ref<Engine::WorldLabel> healthText;
    float currentHealth = 0;
};

// The health as a wall shows it: at most 7 significant digits, no trailing zeros, a point as
// the decimal separator, the scientific form (1E+07, 1E-05) only for decimal exponents of -5 or
// lower, or 7 or higher.
std::string FormatHealth(float health);
} // namespace Varnello
