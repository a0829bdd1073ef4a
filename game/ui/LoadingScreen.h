// The screen shown while a level is being created; its look is all in its template.
#pragma once

#include "game/ui/ScreenBase.h"

namespace Varnello::UI
{
class LoadingScreen : public ScreenBase
{
public:
    static void Reflect(Engine::TypeBuilder<LoadingScreen>& b)
    {
        b.Name("Varnello.UI.LoadingScreen").Base<ScreenBase>();
    }
};
} // namespace Varnello::UI
