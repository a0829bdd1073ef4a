// The road surface: a strip of a given width laid along a spline path, with edge lines and
// dashed lane lines so that steering reads at a glance. A MeshRenderer of kind Road on the same
// object draws it.
#pragma once

#include <cstdint>

#include "engine/base/Math.h"
#include "engine/render/MeshData.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/spline/SplinePath.h"

namespace Engine
{
// How a road strip looks. Lengths are world units.
struct RoadStyle
{
    float width = 6.0f;
    float segmentLength = 0.5f; // length of one piece of the strip along the path
    float thickness = 0.15f;    // height of the road's sides below its surface
    Color surfaceColor{0.30f, 0.31f, 0.34f, 1.0f};
    Color edgeColor{0.94f, 0.94f, 0.90f, 1.0f}; // the two solid lines along the edges
    Color laneColor{0.96f, 0.82f, 0.30f, 1.0f}; // the dashed lines between lanes
    Color sideColor{0.20f, 0.21f, 0.23f, 1.0f}; // the road's sides
    int32_t laneCount = 3;                      // lanes across the width (1: no lane lines)
    float edgeLineWidth = 0.18f;
    float laneLineWidth = 0.14f;
    float dashLength = 2.0f;
    float dashGap = 2.0f;

    bool operator==(const RoadStyle&) const = default;

    static void Reflect(TypeBuilder<RoadStyle>& b)
    {
        b.Name("Engine.RoadStyle")
            .Field("width", &RoadStyle::width, Range{0, 10000})
            .Field("segmentLength", &RoadStyle::segmentLength)
            .Field("thickness", &RoadStyle::thickness)
            .Field("surfaceColor", &RoadStyle::surfaceColor, Range{0, 1})
            .Field("edgeColor", &RoadStyle::edgeColor, Range{0, 1})
            .Field("laneColor", &RoadStyle::laneColor, Range{0, 1})
            .Field("sideColor", &RoadStyle::sideColor, Range{0, 1})
            .Field("laneCount", &RoadStyle::laneCount)
            .Field("edgeLineWidth", &RoadStyle::edgeLineWidth)
            .Field("laneLineWidth", &RoadStyle::laneLineWidth)
            .Field("dashLength", &RoadStyle::dashLength)
            .Field("dashGap", &RoadStyle::dashGap);
    }
};

// The strip in world space along the whole of `path` (empty for a path of no length). Its
// surface lies on the path, across its right axis and facing its up axis; the sides go down by
// `thickness`.
MeshData BuildRoadStrip(const SplinePath& path, const RoadStyle& style);

class RoadMesh : public Component
{
public:
    static void Reflect(TypeBuilder<RoadMesh>& b)
    {
        b.Name("Engine.RoadMesh").Base<Component>().Field("path", &RoadMesh::path).Field("style", &RoadMesh::style);
    }

    // The path to follow; none means the SplinePath on this object.
    Ref<SplinePath> path;
    RoadStyle style;

    // The path in use, or nullptr.
    SplinePath* Path() const;
    // The strip, rebuilt first when the path's points or placement or the style have changed
    // since the last build (or its copy was released).
    const MeshData& Mesh();
    // Grows by one at each rebuild, so that a renderer knows when to upload the strip again.
    uint64_t Revision() const { return revision_; }
    // The revision the strip has now: grown first, without building the strip, when the path's
    // points or placement or the style have changed.
    uint64_t CurrentRevision();
    // Frees the strip's copy once a renderer has it on the GPU; Mesh() builds it again, the same.
    void ReleaseMesh();

private:
    bool IsCurrent(const SplinePath* current) const;

    MeshData mesh_;
    bool meshBuilt_ = false; // mesh_ holds the strip of the current revision
    uint64_t revision_ = 0;
    // What the strip was built from.
    const SplinePath* builtPath_ = nullptr;
    std::vector<Vector3> builtPoints_;
    Matrix4 builtPlacement_{1.0f};
    RoadStyle builtStyle_;
    bool built_ = false;
};
} // namespace Engine
