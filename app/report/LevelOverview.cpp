#include "app/report/LevelOverview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include <fmt/format.h>

#include "app/report/LevelPlay.h"
#include "app/report/Picture.h"
#include "app/report/Style.h"
#include "engine/base/Log.h"

namespace Breakwall
{
namespace
{
using Engine::Vector2;
using Engine::Vector3;

constexpr float Scale = 5.0f;         // pixels per unit
constexpr float MaxStripLength = 120; // units of road per strip, at most
constexpr float StripWidth = 36;      // units across a strip
constexpr float Gutter = 22;          // pixels between strips
constexpr float Top = 78, Bottom = 34, Side = 24;

// One strip: the piece of the world it shows and where it stands in the picture.
struct Strip
{
    float x0, y0, x1, y1; // pixels
    float centreX, bottomZ;
    Vector2 Map(Vector3 world) const
    {
        return {(x0 + x1) * 0.5f + (world.x - centreX) * Scale, y1 - (world.z - bottomZ) * Scale};
    }
};

void DrawFootprint(Picture& picture, const Strip& strip, Vector3 position, Engine::Quaternion rotation, float width,
                   float depth, Rgba color)
{
    std::vector<Vector2> corners;
    for (Vector2 corner : {Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)})
        corners.push_back(
            strip.Map(position + rotation * Vector3(corner.x * width * 0.5f, 0, corner.y * depth * 0.5f)));
    picture.FillPolygon(corners, color);
}

void DrawWorld(Picture& picture, const Strip& strip, const LevelFacts& facts)
{
    auto rgba = [](Engine::Color c) { return Rgba{c.r, c.g, c.b, 1}; };
    picture.FillRect(strip.x0, strip.y0, strip.x1, strip.y1, rgba(facts.ground));
    for (const DressingShape& shape : facts.dressing)
    {
        if (shape.corners.empty())
        {
            picture.FillCircle(strip.Map(shape.centre), shape.radius * Scale, rgba(shape.color));
            continue;
        }
        std::vector<Vector2> corners;
        for (Vector3 corner : shape.corners)
            corners.push_back(strip.Map(corner));
        picture.FillPolygon(corners, rgba(shape.color));
    }
    // The road as quads between points of its centre line: kerbs, then the asphalt.
    float half = facts.roadWidth * 0.5f;
    for (auto [edge, color] : {std::pair{half + 0.3f, Style::Kerb}, std::pair{half, Style::Asphalt}})
        for (size_t i = 0; i + 1 < facts.centre.size(); ++i)
        {
            const RoadPoint& a = facts.centre[i];
            const RoadPoint& b = facts.centre[i + 1];
            picture.FillPolygon({strip.Map(a.position - a.right * edge), strip.Map(a.position + a.right * edge),
                                 strip.Map(b.position + b.right * edge), strip.Map(b.position - b.right * edge)},
                                color);
        }
    for (size_t i = 0; i + 3 < facts.centre.size(); i += 6)
        picture.Line(strip.Map(facts.centre[i].position), strip.Map(facts.centre[i + 3].position), 0.25f * Scale,
                     Style::Stripe);

    // Start, finish and end area.
    picture.FillCircle(strip.Map(facts.centre[static_cast<size_t>(facts.start)].position), 0.8f * Scale, Style::Start);
    for (int i = 0; i < 12; ++i)
        for (int row = 0; row < 2; ++row)
        {
            Vector3 centre =
                facts.finishPosition +
                facts.finishRotation * Vector3(-half + 0.25f + 0.5f * static_cast<float>(i), 0, row ? 0.25f : -0.25f);
            DrawFootprint(picture, strip, centre, facts.finishRotation, 0.5f, 0.5f,
                          (i + row) % 2 ? Style::Ink : Style::Paper);
        }
    picture.FillCircle(strip.Map(facts.endAreaPosition), 3.8f * Scale, Style::Paper);
    picture.FillCircle(strip.Map(facts.endAreaPosition), 3.2f * Scale, Style::Gold);

    for (const WallFacts& wall : facts.walls)
    {
        float width = wall.right - wall.left;
        float depth = std::max(wall.depth, 1.0f);
        if (!wall.destructible)
        {
            // Dark with a yellow border, as its stripes look from the road.
            DrawFootprint(picture, strip, wall.position, wall.rotation, width, depth, Style::Warning);
            DrawFootprint(picture, strip, wall.position, wall.rotation, width - 0.8f, depth - 0.7f, Style::Block);
        }
        else
        {
            DrawFootprint(picture, strip, wall.position, wall.rotation, width, depth, Style::Brick);
            {
                Vector2 at = strip.Map(wall.position);
                picture.Text({at.x, at.y - 0.5f * wall.depth * Scale - 5}, fmt::format("{:.0f}", wall.health), 15,
                             Style::Paper, Picture::Align::Centre, true);
            }
        }
    }
    // Distances along the road, on its left.
    for (float d = 0; d <= facts.roadLength; d += 50)
    {
        const RoadPoint& point = facts.centre[std::min(facts.centre.size() - 1, static_cast<size_t>(d))];
        // On the road's left, or on its right where the strip's edge is too near.
        Vector2 at = strip.Map(point.position - point.right * (half + 1.2f));
        bool left = at.x - strip.x0 > 34;
        if (!left)
            at = strip.Map(point.position + point.right * (half + 1.2f));
        picture.Text({at.x, at.y + 5}, fmt::format("{:.0f}", d), 13, Style::Ink,
                     left ? Picture::Align::Right : Picture::Align::Left, true);
    }
}
} // namespace

bool DrawLevelOverview(const LevelFacts& facts, int index, const std::string& file, std::string& error)
{
    if (facts.centre.size() < 2)
    {
        error = "the level has no road to draw";
        return false;
    }
    // Strips of equal length, so that the last is not a stub.
    int strips = std::max(1, static_cast<int>(std::ceil(facts.roadLength / MaxStripLength)));
    float stripLength = std::ceil(facts.roadLength / static_cast<float>(strips));
    float stripPixels = StripWidth * Scale;
    auto width =
        static_cast<int>(Side * 2 + static_cast<float>(strips) * stripPixels + static_cast<float>(strips - 1) * Gutter);
    auto height = static_cast<int>(Top + stripLength * Scale + Bottom);
    Picture picture(width, height, Style::Paper);
    picture.Text({Side, 34}, fmt::format("Level {} from above", index), 24, Style::Ink, Picture::Align::Left, true);
    picture.Text({Side, 60},
                 fmt::format("road {:.0f} units in strips of {:.0f}, start at the bottom left; {} walls to shoot "
                             "(red, with health), {} to avoid (dark)",
                             facts.roadLength, stripLength, facts.WallsToShoot(), facts.WallsToAvoid()),
                 15, Style::Faint);
    for (int i = 0; i < strips; ++i)
    {
        Strip strip;
        strip.x0 = Side + static_cast<float>(i) * (stripPixels + Gutter);
        strip.x1 = strip.x0 + stripPixels;
        strip.y0 = Top;
        strip.y1 = Top + stripLength * Scale;
        // The strip follows its piece of the road: centred on it sideways, starting where it starts.
        size_t from = std::min(facts.centre.size() - 1, static_cast<size_t>(static_cast<float>(i) * stripLength));
        size_t to = std::min(facts.centre.size() - 1, static_cast<size_t>(static_cast<float>(i + 1) * stripLength));
        float minX = 1e30f, maxX = -1e30f;
        for (size_t k = from; k <= to; ++k)
        {
            minX = std::min(minX, facts.centre[k].position.x);
            maxX = std::max(maxX, facts.centre[k].position.x);
        }
        strip.centreX = (minX + maxX) * 0.5f;
        strip.bottomZ = facts.centre[from].position.z - 4;
        picture.Clip(strip.x0, strip.y0, strip.x1, strip.y1);
        DrawWorld(picture, strip, facts);
        picture.ResetClip();
    }
    return picture.Save(file, error);
}

int WriteLevelOverview(int index, const std::string& file, const std::optional<std::string>& assetsDir)
{
    PlaySettings settings;
    settings.assetsDir = assetsDir;
    settings.maxSeconds = 0.3; // the level is made in the first frame; nothing more is played
    namespace fs = std::filesystem;
    fs::path scratch = fs::temp_directory_path() / fmt::format("breakwall-overview-{}", ::getpid());
    Engine::Debug::SetConsoleOutput(false);
    // Past the last level the game draws one at random; a picture names the level it shows.
    int count = CountLevels(settings, scratch);
    LevelPlay play;
    if (index < count)
        play = PlayLevel(index, false, settings, scratch);
    Engine::Debug::SetConsoleOutput(true);
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    std::string error = index >= count        ? fmt::format("the content has {} levels (0 to {})", count, count - 1)
                        : play.errors.empty() ? play.error
                                              : play.errors.front();
    if (!play.started || !DrawLevelOverview(play.facts, index, file, error))
    {
        std::fprintf(stderr, "breakwall: no overview of level %d: %s\n", index, error.c_str());
        return 1;
    }
    std::printf("overview of level %d written to %s\n", index, file.c_str());
    return 0;
}
} // namespace Breakwall
