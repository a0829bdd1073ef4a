// A wall's look with its label, declared for authoring; no behaviour of the game reads it.
#pragma once

#include "engine/scene/Component.h"

namespace Engine
{
class WorldLabel;
}

namespace Varnello
{
class WallVisualization : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<WallVisualization>& b);

private:
    Engine::Ref<Engine::WorldLabel> text;
};
} // namespace Varnello
