// Registration of the renderer's component types.
#pragma once

namespace Engine
{
// Registers MeshRenderer, Camera, DirectionalLight and RoadMesh (with their enumerations and
// records) with the type registry, for content loading and copies of templates.
void RegisterRenderTypes();
} // namespace Engine
