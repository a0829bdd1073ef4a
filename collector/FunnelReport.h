// The funnel for designers: funnel.md with its SVG charts in a folder (--report DIR), or the same
// as one HTML page that the collector serves. Every name in it came from a device, and is escaped.
#pragma once

#include <string>

#include "collector/FunnelFigures.h"

namespace Collector
{
class FunnelReport
{
public:
    // Writes funnel.md and its charts into `folder` (made when missing); false with `error` set.
    static bool Write(const std::string& folder, const FunnelFigures& figures, std::string& error);
    static std::string Markdown(const FunnelFigures& figures);
    static std::string Page(const FunnelFigures& figures);
};
} // namespace Collector
