// The built-in shapes: closed, facing outwards, with unit normals and the winding the renderer
// culls by.
#include "engine/render/ProceduralMesh.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Engine::MeshData;
using Engine::Vector3;

// The volume a closed mesh encloses (positive when its faces point outwards).
float EnclosedVolume(const MeshData& mesh)
{
    // Sums the signed volumes of the tetrahedra between the origin and each triangle. Triangles
    // wound outwards count as positive when seen from inside, and for a closed mesh the parts
    // outside the shape cancel, so the origin need not lie within it.
    float volume = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    {
        Vector3 a = mesh.vertices[mesh.indices[i]].position;
        Vector3 b = mesh.vertices[mesh.indices[i + 1]].position;
        Vector3 c = mesh.vertices[mesh.indices[i + 2]].position;
        volume += glm::dot(a, glm::cross(b, c)) / 6.0f;
    }
    return volume;
}

// The order matters: the indices are checked against the vertex count before the last loop uses
// them to look up positions.
void ExpectWellFormed(const MeshData& mesh)
{
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (uint32_t index : mesh.indices)
        ASSERT_LT(index, mesh.vertices.size());
    for (const Engine::MeshVertex& vertex : mesh.vertices)
        ASSERT_NEAR(glm::length(vertex.normal), 1.0f, 1e-5f);
    // Each triangle's front (by the winding rule) faces the way its normals do.
    for (size_t i = 0; i < mesh.indices.size(); i += 3)
    {
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& c = mesh.vertices[mesh.indices[i + 2]];
        // The cross product follows the winding and has no length when corners coincide or lie on
        // one line. That is ruled out first, as such a triangle has no front to compare with its
        // normals.
        Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << i / 3;
        ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3;
    }
}

// The volumes follow from radius 0.5. The cylinder is 2 high: pi * 0.25 * 2 = pi / 2. The capsule
// is a cylinder 1 high, pi / 4, plus a whole sphere, pi / 6, which makes it 2 high as well.
TEST(ProceduralMesh, ClosedShapesEncloseTheirVolumeAndFaceOutwards)
{
    const float pi = Engine::Math::Pi;
    const struct
    {
        const char* name;
        std::function<MeshData()> make;
        float volume;    // of the ideal shape
        float tolerance; // what the facets lose
        Vector3 extent;  // half size along each axis
    } shapes[] = {
        {"box", [] { return Engine::ProceduralMesh::Box(); }, 1.0f, 1e-5f, {0.5f, 0.5f, 0.5f}},
        {"sphere", [] { return Engine::ProceduralMesh::Sphere(); }, pi / 6, 0.03f, {0.5f, 0.5f, 0.5f}},
        {"capsule", [] { return Engine::ProceduralMesh::Capsule(); }, pi / 4 + pi / 6, 0.03f, {0.5f, 1.0f, 0.5f}},
        {"cylinder", [] { return Engine::ProceduralMesh::Cylinder(); }, pi / 2, 0.02f, {0.5f, 1.0f, 0.5f}},
    };
    for (const auto& shape : shapes)
    {
        SCOPED_TRACE(shape.name);
        MeshData mesh = shape.make();
        ExpectWellFormed(mesh);
        // The tolerance is a share of the volume: for the sphere, 3% of about 0.524 allows about
        // 0.016.
        EXPECT_NEAR(EnclosedVolume(mesh), shape.volume, shape.volume * shape.tolerance);
        Vector3 low(1e9f), high(-1e9f);
        for (const auto& vertex : mesh.vertices)
        {
            low = glm::min(low, vertex.position);
            high = glm::max(high, vertex.position);
            // Convex and centred: every normal points away from the centre.
            EXPECT_GT(glm::dot(vertex.normal, vertex.position), 0.0f);
        }
        // The size is held much tighter than the volume: facets may cut into the curves, but some
        // vertex must reach the full extent on both sides of each axis.
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(high[axis], shape.extent[axis], 1e-4f);
            EXPECT_NEAR(low[axis], -shape.extent[axis], 1e-4f);
        }
    }
}

TEST(ProceduralMesh, BoxHasFlatFacesAndPlaneFacesUp)
{
    MeshData box = Engine::ProceduralMesh::Box();
    // Flat shading needs a separate normal for each face, so corners are not shared: 6 faces of 4
    // vertices, and 2 triangles each.
    EXPECT_EQ(box.vertices.size(), 24u);
    EXPECT_EQ(box.TriangleCount(), 12u);

    MeshData plane = Engine::ProceduralMesh::Plane(4);
    ExpectWellFormed(plane);
    // Four pieces a side need 5 x 5 = 25 shared vertices and make 4 x 4 x 2 = 32 triangles.
    EXPECT_EQ(plane.vertices.size(), 25u);
    EXPECT_EQ(plane.TriangleCount(), 32u);
    float area = 0;
    for (size_t i = 0; i < plane.indices.size(); i += 3)
    {
        Vector3 a = plane.vertices[plane.indices[i]].position;
        Vector3 b = plane.vertices[plane.indices[i + 1]].position;
        Vector3 c = plane.vertices[plane.indices[i + 2]].position;
        Vector3 face = glm::cross(b - a, c - a);
        EXPECT_GT(face.y, 0.0f);
        // Half the cross product's length is the triangle's area. The plane is open, so its area
        // is checked instead of a volume.
        area += glm::length(face) * 0.5f;
    }
    EXPECT_NEAR(area, 100.0f, 1e-3f);
}

TEST(ProceduralMesh, FinerShapesHaveMoreTriangles)
{
    EXPECT_GT(Engine::ProceduralMesh::Sphere(48, 24).TriangleCount(),
              Engine::ProceduralMesh::Sphere(12, 6).TriangleCount());
    // Asking for fewer pieces than a shape needs still gives a closed shape.
    MeshData coarse = Engine::ProceduralMesh::Cylinder(1);
    ExpectWellFormed(coarse);
    // A shape collapsed flat would enclose nothing, so a volume above 0 shows that a request for
    // one piece still gave a solid.
    EXPECT_GT(EnclosedVolume(coarse), 0.0f);
}
} // namespace
