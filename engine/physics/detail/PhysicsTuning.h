// The library's settings that this engine picks: the smallest mass, when a body falls asleep,
// the solver's rounds.
#pragma once

namespace Engine::detail
{
// Dynamic bodies lighter than this are raised to it: the library needs a positive mass.
constexpr float MinMass = 1e-4f;
// A dynamic body falls asleep once it has moved slower than these (units and radians a second)
// for SleepSeconds without a break, together with every body it rests on or against that is
// not fixed: a wall's loose parts that have come to rest on the road cost nothing from then on.
// A part that has landed slides and rocks to a stop within a few steps, so a short wait is
// enough, and what is still that slow has no motion left that the eye follows.
constexpr float SleepSpeed = 0.5f;
constexpr float SleepTurnSpeed = 0.8f;
constexpr float SleepSeconds = 0.3f;
// Rounds of the contact solver: loose parts scatter rather than stack, and they look the same
// with three rounds as with the library's ten, at a fraction of a step.
constexpr int SolverIterations = 3;
} // namespace Engine::detail
