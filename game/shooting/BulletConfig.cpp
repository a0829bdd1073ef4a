#include "game/shooting/BulletConfig.h"

#include "game/shooting/BulletBase.h"

namespace Varnello
{
void BulletConfig::Reflect(Engine::TypeBuilder<BulletConfig>& b)
{
    b.Name("Varnello.BulletConfig")
        .Base<Engine::Asset>()
        .Field("prefab", &BulletConfig::prefab, Engine::Required)
        .Field("flySpeed", &BulletConfig::flySpeed)
        .Field("damage", &BulletConfig::damage)
        .Field("lifeTime", &BulletConfig::lifeTime);
}
} // namespace Varnello
