// Triangle meshes as the renderer takes them: positions, normals and vertex colours, indexed.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Math.h"

namespace Engine
{
struct MeshVertex
{
    Vector3 position{0, 0, 0};
    Vector3 normal{0, 1, 0};   // unit length
    Vector4 color{1, 1, 1, 1}; // multiplied with the renderer's colour
};

// Winding: for every triangle (a, b, c) the cross product (b - a) x (c - a) points out of its
// front face. In the engine's left-handed space that order appears clockwise on the screen, and
// the renderer culls accordingly.
struct MeshData
{
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices; // three per triangle

    size_t TriangleCount() const { return indices.size() / 3; }
    void Clear()
    {
        vertices.clear();
        indices.clear();
    }
};
} // namespace Engine
