// The options of the browser build, given in the page's address: "?level=K", "?autoplay",
// "?seed=N", "?trace", "?dev" and "?collector=URL" mirror the command line's --level, --autoplay,
// --seed, --trace (the trace then goes to the browser's console), --dev and --collector, so the
// page is tested the way the headless build is. The values are checked by the command line's own
// parser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Breakwall
{
// Where the page's trace goes: the standard output, which the browser shows in its console.
inline constexpr const char* PageTraceFile = "/dev/stdout";

// Turns the address's query ("?level=2&autoplay", with or without the "?") into arguments for
// ParseOptions. Parameters the game does not know (a link may carry a sharer's own) are left out
// and named in `ignored`. False with `error` for a known parameter written wrongly.
bool ArgumentsFromPageAddress(std::string_view query, std::vector<std::string>& arguments,
                              std::vector<std::string>& ignored, std::string& error);
} // namespace Breakwall
