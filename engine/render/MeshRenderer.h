// Draws one built-in shape (or the road strip) in a plain colour at its object's placement.
#pragma once

#include <cstdint>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace Engine
{
enum class MeshKind : int32_t
{
    Box = 0,      // a cube of edge 1
    Sphere = 1,   // diameter 1
    Capsule = 2,  // along Y, 2 high and 1 wide
    Cylinder = 3, // along Y, 2 high and 1 wide
    Plane = 4,    // 10 by 10 in XZ, facing +Y
    Road = 5,     // the strip of the RoadMesh on the same object (built in world space)
};

inline EnumDesc ReflectEnum(MeshKind)
{
    return {"Engine.MeshKind", {{"Box", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3}, {"Plane", 4}, {"Road", 5}}};
}

class MeshRenderer : public Component
{
public:
    static void Reflect(TypeBuilder<MeshRenderer>& b)
    {
        b.Name("Engine.MeshRenderer")
            .Base<Component>()
            .Field("mesh", &MeshRenderer::mesh)
            .Field("color", &MeshRenderer::color, Range{0, 1})
            .Field("size", &MeshRenderer::size, Range{0, 10000})
            .Field("emission", &MeshRenderer::emission)
            .Field("castShadows", &MeshRenderer::castShadows);
    }

    MeshKind mesh = MeshKind::Box;
    // Multiplies the mesh's vertex colours; an alpha below 1 draws the mesh see-through, after
    // the solid ones.
    Color color{1, 1, 1, 1};
    // Scales the unit shape along its local axes before the object's own placement (ignored by
    // the road, whose strip has its real size).
    Vector3 size{1, 1, 1};
    // A colour the surface gives off whatever the light: its rgb is mixed over the lit colour by
    // its alpha (0: lit as usual; 1: exactly that colour, unlit, as a flash, a spark or a glow
    // shows). Fog still fades it with distance; the see-through alpha stays `color`'s.
    Color emission{1, 1, 1, 0};
    bool castShadows = true;

    // Local-to-world matrix of the drawn mesh: the object's placement times `size`, or the
    // identity for the road.
    Matrix4 ModelMatrix() const;
};
} // namespace Engine
