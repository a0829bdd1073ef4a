// Registration of the spline library's component types.
#pragma once

namespace Engine
{
// Registers SplinePath, SplineFollower, SplinePlacement and SplineRow with the type registry (content loading, copies).
void RegisterSplineTypes();
} // namespace Engine
