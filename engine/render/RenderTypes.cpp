// Registration of the renderer's component types.
#include "engine/render/RenderTypes.h"

#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RoadMesh.h"

namespace Engine
{
// Calls TypeOf for its effect alone, keeping no result; MeshKind goes ahead of MeshRenderer, whose
// `mesh` field holds one.
void RegisterRenderTypes()
{
    TypeOf<MeshKind>();
    TypeOf<MeshRenderer>();
    TypeOf<Camera>();
    TypeOf<DirectionalLight>();
    TypeOf<RoadStyle>();
    TypeOf<RoadMesh>();
}
} // namespace Engine
