// The placement of a mesh renderer's shape.
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Transform.h"

namespace Engine
{
Matrix4 MeshRenderer::ModelMatrix() const
{
    if (mesh == MeshKind::Road)
        return Matrix4(1.0f);
    return glm::scale(GetTransform().LocalToWorld(), size);
}
} // namespace Engine
