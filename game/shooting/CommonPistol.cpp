#include "game/shooting/CommonPistol.h"

#include "game/shooting/BulletBase.h"

namespace Varnello
{
void CommonPistol::Shoot(BulletBase& bullet, Engine::Vector3 target)
{
    bullet.Fly(target);
    if (shotSound)
        shotSound->PlayOneShot();
    if (muzzleFlash)
        muzzleFlash->Play();
}
} // namespace Varnello
