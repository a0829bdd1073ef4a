// Runs a session without a window: fixed frame time of 1 / target frame rate, nothing drawn.
#pragma once

#include "app/GameSession.h"

namespace Breakwall
{
int RunHeadless(GameSession& session, const Options& options);
}
