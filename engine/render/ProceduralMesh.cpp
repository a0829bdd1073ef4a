// The built-in shapes. Round shapes are made by turning a profile about the Y axis; a helper
// orders each triangle's corners by their normals, so every shape keeps the winding rule.
#include "engine/render/ProceduralMesh.h"

#include <algorithm>
#include <cmath>

namespace Engine::ProceduralMesh
{
namespace
{
// Adds the triangle (a, b, c) with its corners ordered so that the front face points the way
// the vertex normals do. Degenerate triangles (at poles, between profile points that share a
// position) are left out.
void EmitTriangle(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c)
{
    const MeshVertex& va = mesh.vertices[a];
    const MeshVertex& vb = mesh.vertices[b];
    const MeshVertex& vc = mesh.vertices[c];
    Vector3 face = glm::cross(vb.position - va.position, vc.position - va.position);
    if (glm::dot(face, face) < 1e-14f)
        return;
    if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0)
        std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

uint32_t AddVertex(MeshData& mesh, Vector3 position, Vector3 normal)
{
    mesh.vertices.push_back(MeshVertex{position, glm::normalize(normal), Vector4(1)});
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
}

// One point of a profile turned about Y: its distance from the axis, its height and the normal
// in the profile plane (outwards, up).
struct ProfilePoint
{
    float radius;
    float y;
    float normalOut;
    float normalUp;
};

MeshData Lathe(const std::vector<ProfilePoint>& profile, int segments)
{
    segments = std::max(segments, 3);
    MeshData mesh;
    const auto count = static_cast<uint32_t>(segments);
    for (const ProfilePoint& point : profile)
        for (int j = 0; j < segments; ++j)
        {
            float angle = 2.0f * Math::Pi * static_cast<float>(j) / static_cast<float>(segments);
            float s = std::sin(angle), c = std::cos(angle);
            AddVertex(mesh, Vector3(point.radius * s, point.y, point.radius * c),
                      Vector3(point.normalOut * s, point.normalUp, point.normalOut * c));
        }
    for (uint32_t k = 0; k + 1 < profile.size(); ++k)
        for (uint32_t j = 0; j < count; ++j)
        {
            uint32_t next = (j + 1) % count;
            uint32_t a = k * count + j, b = k * count + next;
            uint32_t c = (k + 1) * count + next, d = (k + 1) * count + j;
            EmitTriangle(mesh, a, b, c);
            EmitTriangle(mesh, a, c, d);
        }
    return mesh;
}

// Points of an arc of the circle of radius 0.5 centred at height `centreY`, from the polar angle
// `from` to `to` (0 = straight up, pi = straight down), `steps` pieces.
void AddArc(std::vector<ProfilePoint>& profile, float centreY, float from, float to, int steps)
{
    for (int i = 0; i <= steps; ++i)
    {
        float polar = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        float out = std::sin(polar), up = std::cos(polar);
        profile.push_back(ProfilePoint{0.5f * out, centreY + 0.5f * up, out, up});
    }
}
} // namespace

MeshData Box()
{
    MeshData mesh;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vector3 n : normals)
    {
        // Two axes across the face.
        Vector3 u = std::abs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        Vector3 v = glm::cross(n, u);
        Vector3 centre = n * 0.5f;
        uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
        AddVertex(mesh, centre - u * 0.5f - v * 0.5f, n);
        AddVertex(mesh, centre + u * 0.5f - v * 0.5f, n);
        AddVertex(mesh, centre + u * 0.5f + v * 0.5f, n);
        AddVertex(mesh, centre - u * 0.5f + v * 0.5f, n);
        EmitTriangle(mesh, first, first + 1, first + 2);
        EmitTriangle(mesh, first, first + 2, first + 3);
    }
    return mesh;
}

MeshData Sphere(int segments, int rings)
{
    std::vector<ProfilePoint> profile;
    AddArc(profile, 0.0f, 0.0f, Math::Pi, std::max(rings, 2));
    return Lathe(profile, segments);
}

MeshData Capsule(int segments, int capRings)
{
    capRings = std::max(capRings, 1);
    std::vector<ProfilePoint> profile;
    AddArc(profile, 0.5f, 0.0f, 0.5f * Math::Pi, capRings);
    AddArc(profile, -0.5f, 0.5f * Math::Pi, Math::Pi, capRings);
    return Lathe(profile, segments);
}

MeshData Cylinder(int segments)
{
    // Cap, side and bottom share corner positions but not normals, so the edges stay sharp.
    std::vector<ProfilePoint> profile = {
        {0.0f, 1.0f, 0, 1},   {0.5f, 1.0f, 0, 1},  // top cap
        {0.5f, 1.0f, 1, 0},   {0.5f, -1.0f, 1, 0}, // side
        {0.5f, -1.0f, 0, -1}, {0.0f, -1.0f, 0, -1} // bottom cap
    };
    return Lathe(profile, segments);
}

MeshData Plane(int divisions)
{
    divisions = std::max(divisions, 1);
    MeshData mesh;
    const int side = divisions + 1;
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x)
        {
            float px = -5.0f + 10.0f * static_cast<float>(x) / static_cast<float>(divisions);
            float pz = -5.0f + 10.0f * static_cast<float>(z) / static_cast<float>(divisions);
            AddVertex(mesh, Vector3(px, 0, pz), Vector3(0, 1, 0));
        }
    for (int z = 0; z < divisions; ++z)
        for (int x = 0; x < divisions; ++x)
        {
            auto a = static_cast<uint32_t>(z * side + x);
            uint32_t b = a + 1, c = a + 1 + static_cast<uint32_t>(side), d = a + static_cast<uint32_t>(side);
            EmitTriangle(mesh, a, b, c);
            EmitTriangle(mesh, a, c, d);
        }
    return mesh;
}
} // namespace Engine::ProceduralMesh
