#include "app/TypeRegistration.h"

#include "game/core/GameTypes.h"

namespace Breakwall
{
void RegisterAllTypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Varnello::RegisterGameTypes();
}
} // namespace Breakwall
