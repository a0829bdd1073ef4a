#include "game/walls/WallVisualization.h"

#include "engine/ui/WorldLabel.h"

namespace Varnello
{
void WallVisualization::Reflect(Engine::TypeBuilder<WallVisualization>& b)
{
    b.Name("Varnello.WallVisualization").Base<Engine::Component>().Field("text", &WallVisualization::text);
}
} // namespace Varnello
