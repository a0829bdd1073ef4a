// Registration of the spline library's component types.
#include "engine/spline/SplineTypes.h"

#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePath.h"

namespace Engine
{
void RegisterSplineTypes()
{
    TypeOf<SplinePath>();
    TypeOf<SplineFollower>();
}
} // namespace Engine
