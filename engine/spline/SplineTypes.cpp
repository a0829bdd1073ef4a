// Registration of the spline library's component types.
#include "engine/spline/SplineTypes.h"

#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePath.h"
#include "engine/spline/SplinePlacement.h"
#include "engine/spline/SplineRow.h"

namespace Engine
{
void RegisterSplineTypes()
{
    TypeOf<SplinePath>();
    TypeOf<SplineFollower>();
    TypeOf<SplinePlacement>();
    TypeOf<SplineRow>();
}
} // namespace Engine
