// Building the road strip from its spline path.
#include "engine/render/RoadMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/spline/SplinePath.h"

namespace Engine
{
namespace
{
// One band of the strip across the road: from `left` to `right` (offsets from the centre line
// along the path's right axis), either one colour or dashed.
struct Band
{
    float left;
    float right;
    Color color;
    bool dashed;
};

std::vector<Band> BandsAcross(const RoadStyle& style)
{
    float half = std::max(style.width, 0.0f) * 0.5f;
    float edge = std::clamp(style.edgeLineWidth, 0.0f, half * 0.5f);
    int lanes = std::max(style.laneCount, 1);
    float lane = std::clamp(style.laneLineWidth, 0.0f, style.width / static_cast<float>(lanes) * 0.5f);

    std::vector<Band> bands;
    float cursor = -half;
    auto add = [&](float to, const Color& color, bool dashed)
    {
        if (to > cursor + 1e-5f)
            bands.push_back(Band{cursor, to, color, dashed});
        cursor = std::max(cursor, to);
    };
    add(-half + edge, style.edgeColor, false);
    for (int i = 1; i < lanes; ++i)
    {
        float centre = -half + style.width * static_cast<float>(i) / static_cast<float>(lanes);
        add(centre - lane * 0.5f, style.surfaceColor, false);
        add(centre + lane * 0.5f, style.laneColor, true);
    }
    add(half - edge, style.surfaceColor, false);
    add(half, style.edgeColor, false);
    return bands;
}

void AddQuad(MeshData& mesh, const Vector3 (&corners)[4], Vector3 normal, const Color& color)
{
    auto first = static_cast<uint32_t>(mesh.vertices.size());
    for (const Vector3& corner : corners)
        mesh.vertices.push_back(MeshVertex{corner, normal, color});
    // Corners go round the quad; order the two triangles so that they face along `normal`.
    Vector3 face = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
    if (glm::dot(face, normal) >= 0)
        mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    else
        mesh.indices.insert(mesh.indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
}
} // namespace

MeshData BuildRoadStrip(const SplinePath& path, const RoadStyle& style)
{
    MeshData mesh;
    float length = path.Length();
    if (!(length > 1e-4f) || !(style.width > 0))
        return mesh;
    float step = std::max(style.segmentLength, 0.05f);
    int segments = std::clamp(static_cast<int>(std::ceil(length / step)), 8, 8000);

    std::vector<SplineSample> samples(static_cast<size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i)
        samples[static_cast<size_t>(i)] = path.Evaluate(static_cast<double>(i) / segments);

    const std::vector<Band> bands = BandsAcross(style);
    const float half = style.width * 0.5f;
    const float period = std::max(style.dashLength + style.dashGap, 1e-3f);
    mesh.vertices.reserve(static_cast<size_t>(segments) * (bands.size() + 2) * 4);
    mesh.indices.reserve(static_cast<size_t>(segments) * (bands.size() + 2) * 6);

    for (int i = 0; i < segments; ++i)
    {
        const SplineSample& from = samples[static_cast<size_t>(i)];
        const SplineSample& to = samples[static_cast<size_t>(i) + 1];
        // Dashes by distance along the path, judged at the middle of the piece.
        float middle = length * static_cast<float>((i + 0.5) / segments);
        bool dashOn = std::fmod(middle, period) < style.dashLength;
        Vector3 up = glm::normalize(from.up + to.up);

        for (const Band& band : bands)
        {
            const Color& color = band.dashed && !dashOn ? style.surfaceColor : band.color;
            Vector3 corners[4] = {from.position + from.right * band.left, from.position + from.right * band.right,
                                  to.position + to.right * band.right, to.position + to.right * band.left};
            AddQuad(mesh, corners, up, color);
        }
        if (style.thickness > 0)
        {
            for (float side : {-1.0f, 1.0f})
            {
                Vector3 topFrom = from.position + from.right * (half * side);
                Vector3 topTo = to.position + to.right * (half * side);
                Vector3 corners[4] = {topFrom, topTo, topTo - to.up * style.thickness,
                                      topFrom - from.up * style.thickness};
                Vector3 outward = glm::normalize(from.right + to.right) * side;
                AddQuad(mesh, corners, outward, style.sideColor);
            }
        }
    }
    return mesh;
}

SplinePath* RoadMesh::Path() const
{
    if (SplinePath* chosen = path.Get())
        return chosen;
    return GetComponent<SplinePath>();
}

bool RoadMesh::IsCurrent(const SplinePath* current) const
{
    if (!built_ || current != builtPath_)
        return false;
    if (!(style == builtStyle_))
        return false;
    if (!current)
        return true;
    return current->Points() == builtPoints_ && current->GetTransform().LocalToWorld() == builtPlacement_;
}

uint64_t RoadMesh::CurrentRevision()
{
    SplinePath* current = Path();
    if (IsCurrent(current))
        return revision_;
    builtPath_ = current;
    builtPoints_ = current ? current->Points() : std::vector<Vector3>{};
    builtPlacement_ = current ? current->GetTransform().LocalToWorld() : Matrix4(1.0f);
    builtStyle_ = style;
    built_ = true;
    meshBuilt_ = false;
    return ++revision_;
}

const MeshData& RoadMesh::Mesh()
{
    CurrentRevision();
    if (!meshBuilt_)
    {
        mesh_ = builtPath_ ? BuildRoadStrip(*builtPath_, builtStyle_) : MeshData{};
        meshBuilt_ = true;
    }
    return mesh_;
}

void RoadMesh::ReleaseMesh()
{
    mesh_ = MeshData{};
    meshBuilt_ = false;
}
} // namespace Engine
