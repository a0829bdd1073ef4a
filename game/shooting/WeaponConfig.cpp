#include "game/shooting/WeaponConfig.h"

#include <fmt/format.h>

#include "game/shooting/BulletConfig.h"
#include "game/shooting/WeaponBase.h"

namespace Varnello
{
void WeaponConfig::Reflect(Engine::TypeBuilder<WeaponConfig>& b)
{
    b.Name("Varnello.WeaponConfig")
        .Base<Engine::Asset>()
        .Field("weaponPrefab", &WeaponConfig::weaponPrefab, Engine::Required)
        .Field("bulletConfig", &WeaponConfig::bulletConfig, Engine::Required)
        .Field("shootingDelay", &WeaponConfig::shootingDelay)
        .Field("scatter", &WeaponConfig::scatter);
}

void WeaponConfig::AfterLoad(Engine::LoadContext& context)
{
    if (scatter < 0 || scatter > 180)
        context.Fail("/fields/scatter", fmt::format("the scatter must lie between 0 and 180 degrees, not {}", scatter));
}
} // namespace Varnello
