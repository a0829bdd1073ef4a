/*
 * Draws a level as three panels above one another that share a horizontal axis: the straightened
 * road, the time margins and the bends. Axis::X turns a distance along the road into a pixel
 * column, while the lambdas y and marginY give the pixel rows of the first two panels. Later
 * shapes cover earlier ones, so grass, asphalt, markings, walls and track must be drawn in that
 * order. Nothing reaches the disk before Picture::Save at the end, whose result is returned.
 */
#include "app/report/LevelChart.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/report/Picture.h"
#include "app/report/Style.h"

namespace Breakwall
{
namespace
{
using Engine::Vector2;

constexpr int Width = 1400;
constexpr int Height = 640;
// The axis covers pixels 70 to 1370, 1300 in all, whatever the road's length.
constexpr float Left = 70, Right = Width - 30;
// Rows, from the top.
constexpr float RoadMiddle = 170;
// Independent of the scale along the road: a 650-unit road gets 2 pixels per unit lengthwise but
// still 18 sideways.
constexpr float Across = 18; // pixels per unit of sideways offset
// MarginBottom is the row of 0 seconds and MarginTop that of MarginSeconds.
constexpr float MarginTop = 340, MarginBottom = 470, MarginSeconds = 3;
constexpr float BendTop = 510, BendBottom = 580;

struct Axis
{
    // Must be above zero, as X divides by it.
    float length;
    float X(float distance) const { return Left + distance / length * (Right - Left); }
};
} // namespace

bool DrawLevelChart(const LevelSummary& level, const std::string& file, std::string& error)
{
    const LevelFacts& facts = level.Facts();
    const LevelPlay& bot = level.bot;
    Picture picture(Width, Height, Style::Paper);
    // The floor of 1 keeps an empty road from dividing by zero.
    Axis axis{std::max(1.0f, facts.roadLength)};
    auto y = [](float offset) { return RoadMiddle + offset * Across; };

    // ---- title
    picture.Text({Left, 34},
                 fmt::format("Level {} - {:.1f} s, {} to shoot, {} to avoid - bot: {}, without play: {}", level.index,
                             std::max(0.0, bot.RunningTime()), facts.WallsToShoot(), facts.WallsToAvoid(), bot.result,
                             level.IdleOutcome()),
                 22, Style::Ink, Picture::Align::Left, true);
    // front() needs an entry, so a level that does not pass must list at least one problem.
    if (!level.Passes())
        picture.Text({Right, 34}, level.problems.front(), 20, Style::Bad, Picture::Align::Right, true);

    // ---- the road, straightened
    float half = facts.roadWidth * 0.5f;
    // Offsets grow to the right and pixel rows grow downwards, so the road's left edge is the
    // upper one.
    picture.Text({Left - 10, y(-half) - 6}, "left", 14, Style::Faint, Picture::Align::Right);
    picture.Text({Left - 10, y(half) + 16}, "right", 14, Style::Faint, Picture::Align::Right);
    picture.FillRect(axis.X(0), y(-half - 0.6f), axis.X(facts.roadLength), y(half + 0.6f), Style::Grass);
    picture.FillRect(axis.X(0), y(-half), axis.X(facts.roadLength), y(half), Style::Asphalt);
    // Dashes of 6 units with gaps of 6; the last is cut off at the road's end.
    for (float d = 0; d < facts.roadLength; d += 12)
        picture.Line({axis.X(d), y(0)}, {axis.X(std::min(d + 6, facts.roadLength)), y(0)}, 2, Style::Stripe);
    picture.FillCircle({axis.X(facts.start), y(0)}, 6, Style::Start);
    // Six squares, each one unit across the road, counted from the left edge.
    for (int i = 0; i < 6; ++i)
        picture.FillRect(axis.X(facts.finish) - 3, y(-half + static_cast<float>(i)), axis.X(facts.finish) + 3,
                         y(-half + static_cast<float>(i) + 1), i % 2 ? Style::Ink : Style::Paper);
    picture.Text({axis.X(facts.finish), y(-half) - 10}, "finish", 14, Style::Ink, Picture::Align::Centre);
    // Sized by the sideways scale alone, 3.2 * 18 * 0.5 = 28.8 pixels, so that it stays round.
    picture.FillCircle({axis.X(facts.endArea), y(0)}, 3.2f * Across * 0.5f, Style::Gold);

    for (const WallRow& row : level.rows)
    {
        // Rows refer to walls by their index in facts.walls, so that order must not change once
        // the rows are made.
        const WallFacts& wall = facts.walls[row.wall];
        float x0 = axis.X(wall.distance - wall.depth * 0.5f), x1 = axis.X(wall.distance + wall.depth * 0.5f);
        // On a 650-unit road a wall one unit deep would be 2 pixels wide; it is widened to 8 about
        // its middle to stay visible.
        if (x1 - x0 < 8)
        {
            float middle = (x0 + x1) * 0.5f;
            x0 = middle - 4;
            x1 = middle + 4;
        }
        // Beyond the road's edge (a wall may stand out over the grass) only a little is drawn.
        float top = y(std::max(wall.left, -half - 0.6f)), bottom = y(std::min(wall.right, half + 0.6f));
        picture.FillRect(x0, top, x1, bottom, wall.destructible ? Style::Brick : Style::Block);
        if (!wall.destructible)
            picture.FillRect(x0, top, x1, top + 3, Style::Warning);
        if (wall.destructible)
            picture.Text({(x0 + x1) * 0.5f, y(-half) - 28}, fmt::format("{:.0f}", wall.health), 15, Style::Brick,
                         Picture::Align::Centre, true);
        if (!wall.spansRoad)
            picture.Text({(x0 + x1) * 0.5f, y(half) + 34}, fmt::format("{:.1f}", wall.room), 13, Style::Faint,
                         Picture::Align::Centre);
    }

    // The bot's track.
    for (size_t i = 1; i < bot.track.size(); ++i)
        picture.Line({axis.X(bot.track[i - 1].distance), y(bot.track[i - 1].offset)},
                     {axis.X(bot.track[i].distance), y(bot.track[i].offset)}, 2.5f, Style::Track);
    // The cross marks the last point of the track, where the bot lost.
    if (bot.result == "Lose" && !bot.track.empty())
    {
        Vector2 at{axis.X(bot.track.back().distance), y(bot.track.back().offset)};
        picture.Line(at - Vector2(8, 8), at + Vector2(8, 8), 3, Style::Bad);
        picture.Line(at - Vector2(8, -8), at + Vector2(8, -8), 3, Style::Bad);
    }
    picture.Text({Left, y(half) + 56},
                 "numbers: health above, free road beside the walls to avoid below; blue: the bot", 13, Style::Faint);

    // ---- margins of the walls to shoot
    auto marginY = [](double seconds)
    {
        // Long margins stop at the panel's top and negative ones reach at most half a second below
        // zero: 5 s is drawn at row 340, -2 s at about row 492.
        double clamped = std::clamp(seconds, -0.5, static_cast<double>(MarginSeconds));
        return MarginBottom - static_cast<float>(clamped) / MarginSeconds * (MarginBottom - MarginTop);
    };
    picture.Text({Left, MarginTop - 14}, "time margin of each wall to shoot (s): its burst to reaching it", 15,
                 Style::Ink);
    for (int s = 0; s <= static_cast<int>(MarginSeconds); ++s)
    {
        picture.Line({Left, marginY(s)}, {Right, marginY(s)}, 1, Style::Rule);
        picture.Text({Left - 10, marginY(s) + 5}, fmt::format("{}", s), 13, Style::Faint, Picture::Align::Right);
    }
    for (const WallRow& row : level.rows)
    {
        const WallFacts& wall = facts.walls[row.wall];
        // Walls that can be steered around have no margin to show.
        if (!wall.spansRoad)
            continue;
        float x = axis.X(wall.distance);
        // A wall never shot down has no margin to use, so it gets the full bar below the zero
        // line.
        double margin = row.shotDown ? row.margin : -0.5;
        Rgba color = !row.shotDown ? Style::Bad : margin < 0.5 ? Style::Warning : Style::Good;
        // A bar can rise or hang from the zero line, so min and max put its upper row first: 1.5 s
        // fills rows 405 to 470.
        picture.FillRect(x - 7, std::min(marginY(margin), marginY(0)), x + 7, std::max(marginY(margin), marginY(0)),
                         color);
        std::string label = row.shotDown ? fmt::format("{:.1f}", row.margin) : "not shot";
        // For a hanging bar the label sits above the zero line, not on the bar.
        picture.Text({x, std::min(marginY(margin), marginY(0)) - 6}, label, 13, Style::Ink, Picture::Align::Centre);
    }

    // ---- bends: the road's turn per unit, as 1 / radius
    picture.Text({Left, BendTop - 8}, "bends (1 / radius; full height: a radius of 33 units or less)", 15, Style::Ink);
    picture.Line({Left, BendBottom}, {Right, BendBottom}, 1, Style::Rule);
    // Counted in centre points, which stand one unit apart, so it also serves as a length in
    // units.
    constexpr size_t Arc = 6;
    // Written as a sum because size() - Arc would wrap around on a centre line of fewer than 6
    // points.
    for (size_t i = 0; i + Arc < facts.centre.size(); i += 2)
    {
        float turn = std::abs(facts.centre[i + Arc].heading - facts.centre[i].heading);
        // Headings jump at 180 degrees: from 179 to -179 the difference is 358, but the turn is 2.
        turn = std::min(turn, 360.0f - turn);
        float curvature = glm::radians(turn) / static_cast<float>(Arc);
        // Full height is 58 pixels, which leaves 12 below the caption. A turn of 6 degrees over
        // the arc is a curvature of about 0.017 and a bar of about 34 pixels.
        float top = BendBottom - std::min(1.0f, curvature / 0.03f) * (BendBottom - BendTop - 12);
        // The bar stands at the middle of its arc, three points on from i.
        float x = axis.X(facts.centre[i + Arc / 2].distance);
        picture.FillRect(x - 1.5f, top, x + 1.5f, BendBottom, Style::Bend);
    }

    // ---- distance along the road
    for (float d = 0; d <= facts.roadLength; d += 50)
    {
        float x = axis.X(d);
        picture.Line({x, BendBottom}, {x, BendBottom + 6}, 1, Style::Faint);
        picture.Text({x, BendBottom + 24}, fmt::format("{:.0f}", d), 13, Style::Faint, Picture::Align::Centre);
    }
    picture.Text({Right, Height - 10}, "distance along the road (units)", 13, Style::Faint, Picture::Align::Right);
    return picture.Save(file, error);
}
} // namespace Breakwall
