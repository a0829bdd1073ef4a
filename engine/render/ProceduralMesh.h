// The built-in shapes, made in code at unit size and centred on the origin.
#pragma once

#include "engine/render/MeshData.h"

namespace Engine::ProceduralMesh
{
// A cube with edges of 1 (-0.5..0.5 on each axis), flat normals per face.
MeshData Box();
// A sphere of diameter 1: `segments` around the vertical axis, `rings` from pole to pole.
MeshData Sphere(int segments = 32, int rings = 16);
// A capsule along Y, 2 high and 1 wide (two half-spheres of radius 0.5 joined by a cylinder of
// height 1).
MeshData Capsule(int segments = 32, int capRings = 8);
// A closed cylinder along Y, 2 high and 1 wide.
MeshData Cylinder(int segments = 32);
// A flat square of 10 by 10 in the XZ plane facing +Y, split into `divisions` squares a side.
MeshData Plane(int divisions = 10);
} // namespace Engine::ProceduralMesh
