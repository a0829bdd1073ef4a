// The funnel's charts, as SVG a designer reads at a glance: players per level (reached, won, the
// share still playing), starts to the first win and losses per start, where on the road the
// losses happen, the tutorial's parts with the first session's wins, and session lengths.
#pragma once

#include <string>
#include <vector>

#include "collector/FunnelFigures.h"

namespace Collector
{
struct FunnelChart
{
    std::string file;  // "funnel.svg", …
    std::string title; // what the chart shows, for the page around it
    std::string svg;
};

// Every chart of `figures`, in the order the report shows them.
std::vector<FunnelChart> DrawFunnelCharts(const FunnelFigures& figures);
} // namespace Collector
