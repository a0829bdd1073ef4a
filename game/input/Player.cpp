#include "game/input/Player.h"

#include "game/character/Character.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"
#include "game/input/InputController.h"
#include "game/levels/Level.h"
#include "game/levels/LevelsController.h"

namespace Varnello
{
Varnello::InputController* Player::InputController() const
{
    return Mediator::Instance()->InputController();
}
Varnello::LevelsController* Player::LevelsController() const
{
    return Mediator::Instance()->LevelsController();
}

Character* Player::CurrentCharacter() const
{
    Level* level = LevelsController()->CurrentLevel();
    return level ? level->GetLevelData().currentCharacter.Get() : nullptr;
}

void Player::OnFirstFrame()
{
    subscriptions += InputController()->PressedCallback().Subscribe(this, &Player::StartShooting);
    subscriptions += InputController()->UnPressedCallback().Subscribe(this, &Player::StopShooting);
}

void Player::OnDestroy()
{
    subscriptions.EndAll();
}

void Player::StartShooting()
{
    // Without a level (missing content) a press has nothing to make shoot.
    if (Character* character = CurrentCharacter())
        character->ChangeShootingState(ShootingState::Shooting);
}

void Player::StopShooting()
{
    if (Character* character = CurrentCharacter())
        character->ChangeShootingState(ShootingState::No);
}
} // namespace Varnello
