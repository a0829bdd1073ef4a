// Registration of the spline library's component types.
#pragma once

namespace Engine
{
// Registers SplinePath and SplineFollower with the type registry (content loading, copies).
void RegisterSplineTypes();
} // namespace Engine
