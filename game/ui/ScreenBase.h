// The base of the full-screen UI screens that the screens controller shows one at a time.
#pragma once

#include "engine/scene/Component.h"

namespace Varnello::UI
{
// The base of every screen; it has no fields or operations of its own.
class ScreenBase : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<ScreenBase>& b)
    {
        b.Name("Varnello.UI.ScreenBase").Base<Engine::Component>();
    }
};
} // namespace Varnello::UI
