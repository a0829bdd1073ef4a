// The test scene of the window runner, built in code: a curved road with its lane lines, walls
// and blocks that cast shadows, a few round shapes, a glowing lamp, a world label and a canvas with an image, a
// text and a button. The end-to-end window test and the frame-time benchmark run it.
#pragma once

#include "engine/base/Math.h"

namespace Engine
{
class World;

namespace DemoScene
{
// Colours the end-to-end test looks for on the screen.
// The road surface, seen in the lower middle of the screen.
inline constexpr Color RoadColor{0.30f, 0.31f, 0.34f, 1.0f};
// The banner image across the top of the canvas (plain colour, drawn as it is).
inline constexpr Color BannerColor{0.95f, 0.42f, 0.16f, 1.0f};
// A lamp beside the road that glows in its own colour: an emissive mesh, unlit.
inline constexpr Color LampColor{0.95f, 0.25f, 0.85f, 1.0f};
// The banner's band on the canvas: anchors from the bottom-left of the screen, as fractions.
inline constexpr float BannerBottom = 0.87f;
inline constexpr float BannerTop = 0.95f;

// Registers the component types the scene uses and builds it into `world`.
void Build(World& world);
} // namespace DemoScene
} // namespace Engine
