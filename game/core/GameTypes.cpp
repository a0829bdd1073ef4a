#include "game/core/GameTypes.h"

#include "game/core/ApplicationSettings.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"

namespace Varnello
{
void RegisterGameTypes()
{
    Engine::TypeOf<Mediator>();
    Engine::TypeOf<StateMachine>();
    Engine::TypeOf<Application::ApplicationSettings>();
}
} // namespace Varnello
