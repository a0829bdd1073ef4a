// Fonts installed on the machine: found by file name in the user's and the system's font folders.
#pragma once

#include <string>
#include <vector>

namespace Engine
{
// The path of the installed font file `fileName` ("DejaVuSans.ttf"): the user's font folders
// first, then the system's; empty when it is not installed.
std::string FindSystemFontFile(const std::string& fileName);

// The bytes of a TrueType file, or empty when it cannot be read or is not one.
std::vector<char> ReadTrueTypeFile(const std::string& file);
} // namespace Engine
