#include "game/tutorial/TutorialShootingTrigger.h"

#include "engine/physics/Collider.h"
#include "game/character/Character.h"

namespace Varnello
{
void TutorialShootingTrigger::OnTriggerBegin(Engine::Collider& other)
{
    if (other.Owner().GetComponent<Character>())
        TriggerEnterCallback.Raise();
}
} // namespace Varnello
