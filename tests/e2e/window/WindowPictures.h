// What the window tests share: running a program with a time limit and reading its screenshots.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace Breakwall::Testing
{
// Runs `arguments` and returns its exit status, or -1 when it did not end within `timeout`
// (it is then killed).
int RunProgram(const std::vector<std::string>& arguments, std::chrono::seconds timeout);

struct Picture
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    // The mean colour (0..1) of the square of `radius` around a point given as fractions of
    // the picture from its bottom-left corner.
    Engine::Vector3 MeanAround(float fromLeft, float fromBottom, int radius = 4) const;
    // How many different colours the picture holds.
    size_t ColourCount() const;
    // How many pixels lie within `tolerance` (0..1 in each channel) of `colour`.
    size_t PixelsOf(Engine::Vector3 colour, float tolerance = 0.1f) const;
};

Picture Load(const std::string& path);

// Whether `seen` is a shade of `colour`: the same hue and saturation (the direction of the RGB
// vector), lit anywhere from dim to bright.
bool IsShadeOf(Engine::Vector3 seen, Engine::Vector3 colour);
} // namespace Breakwall::Testing
