// The colours of the report's charts and the level overview, close to the game's own.
#pragma once

#include "app/report/Picture.h"

namespace Breakwall::Style
{
inline constexpr Rgba Paper{1, 1, 1, 1};
inline constexpr Rgba Ink{0.12f, 0.13f, 0.16f, 1};
inline constexpr Rgba Faint{0.45f, 0.47f, 0.52f, 1};
inline constexpr Rgba Rule{0.86f, 0.87f, 0.9f, 1};
inline constexpr Rgba Grass{0.56f, 0.8f, 0.48f, 1};
inline constexpr Rgba Asphalt{0.3f, 0.31f, 0.34f, 1};
inline constexpr Rgba Stripe{0.98f, 0.85f, 0.2f, 1};
inline constexpr Rgba Kerb{0.95f, 0.95f, 0.95f, 1};
inline constexpr Rgba Brick{0.9f, 0.36f, 0.28f, 1};
inline constexpr Rgba Block{0.08f, 0.09f, 0.13f, 1};
inline constexpr Rgba Warning{1.0f, 0.78f, 0.1f, 1};
inline constexpr Rgba Gold{1.0f, 0.84f, 0.3f, 1};
inline constexpr Rgba Start{0.2f, 0.75f, 0.35f, 1};
inline constexpr Rgba Track{0.16f, 0.45f, 0.95f, 0.9f};
inline constexpr Rgba Good{0.3f, 0.72f, 0.4f, 1};
inline constexpr Rgba Bad{0.85f, 0.15f, 0.15f, 1};
inline constexpr Rgba Bend{0.55f, 0.45f, 0.8f, 1};
} // namespace Breakwall::Style
