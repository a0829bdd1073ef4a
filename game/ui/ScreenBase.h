// The full-screen UI screens that the screens controller shows one at a time.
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

// Shown while a level is being created; its look is all in its template.
class LoadingScreen : public ScreenBase
{
public:
    static void Reflect(Engine::TypeBuilder<LoadingScreen>& b)
    {
        b.Name("Varnello.UI.LoadingScreen").Base<ScreenBase>();
    }
};
} // namespace Varnello::UI
