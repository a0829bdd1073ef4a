#include "collector/FunnelCharts.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "collector/SvgPicture.h"

namespace Collector
{
namespace
{
// Close to the colours of the level report.
const std::string Ink = "#1f2129";
const std::string Faint = "#737884";
const std::string Rule = "#dbdee6";
const std::string Reached = "#c3c8d4";
const std::string Good = "#4db866";
const std::string Bad = "#d94c3d";
const std::string Blue = "#2973f2";

constexpr int Width = 1000;
constexpr double Left = 70, Right = Width - 60;

using Align = SvgPicture::Align;

std::string Percent(double share)
{
    return fmt::format("{:.0f}%", share * 100);
}

// A round step for an axis up to `top`, about five lines.
double AxisStep(double top)
{
    double raw = std::max(top, 1.0) / 5;
    double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= factor * power)
            return factor * power;
    return 10 * power;
}

// Horizontal rules and their labels for values 0..top between `bottom` and `topY`.
double DrawAxis(SvgPicture& picture, double top, double bottom, double topY, const std::string& unit = "")
{
    double step = AxisStep(top);
    double last = std::ceil(std::max(top, 1.0) / step) * step;
    for (double value = 0; value <= last + step / 2; value += step)
    {
        double y = bottom - value / last * (bottom - topY);
        picture.Line(Left, y, Right, y, Rule);
        picture.Text(Left - 8, y + 4, fmt::format("{:g}{}", value, unit), 12, Faint, Align::End);
    }
    return last;
}

struct Columns
{
    size_t count;
    double Width() const { return (Right - Left) / static_cast<double>(std::max<size_t>(count, 1)); }
    double Middle(size_t i) const { return Left + Width() * (static_cast<double>(i) + 0.5); }
    // Whether a column is wide enough for a figure above it.
    bool Labelled() const { return Width() >= 26; }
    // Whether column `i` names itself below the axis: all of them when there is room, else every
    // few, so that the names never run into each other.
    bool Named(size_t i) const { return i % static_cast<size_t>(std::ceil(24 / Width())) == 0; }
};

// The levels the charts show: from the first to the last that one player in a hundred reached
// (at least one), at most MaxChartLevels; the tables list them all.
constexpr size_t MaxChartLevels = 40;
std::vector<const LevelFunnel*> ChartLevels(const FunnelFigures& figures)
{
    int64_t enough = std::max<int64_t>(1, figures.players / 100);
    std::vector<const LevelFunnel*> levels;
    for (const LevelFunnel& level : figures.levels)
        if (level.reached >= enough && levels.size() < MaxChartLevels)
            levels.push_back(&level);
    return levels;
}

FunnelChart PlayersChart(const FunnelFigures& figures)
{
    constexpr int Height = 380;
    constexpr double Top = 70, Bottom = 320;
    SvgPicture picture(Width, Height);
    picture.Text(Left, 30,
                 fmt::format("Players per level - {} players, {} sessions", figures.players, figures.sessions), 18, Ink,
                 Align::Start, true);
    picture.Text(Left, 52, "grey: reached the level, green: won it; above: the share of all players who reached it", 13,
                 Faint);
    std::vector<const LevelFunnel*> levels = ChartLevels(figures);
    int64_t most = 0;
    for (const LevelFunnel* level : levels)
        most = std::max(most, level->reached);
    double top = DrawAxis(picture, static_cast<double>(most), Bottom, Top);
    Columns columns{levels.size()};
    std::vector<std::pair<double, double>> line;
    for (size_t i = 0; i < levels.size(); ++i)
    {
        const LevelFunnel& level = *levels[i];
        double x = columns.Middle(i), w = columns.Width() * 0.7;
        auto y = [&](double value) { return Bottom - value / top * (Bottom - Top); };
        picture.Rect(x - w / 2, y(static_cast<double>(level.reached)), w,
                     Bottom - y(static_cast<double>(level.reached)), Reached);
        picture.Rect(x - w * 0.35, y(static_cast<double>(level.won)), w * 0.7,
                     Bottom - y(static_cast<double>(level.won)), Good);
        if (columns.Labelled() || columns.Named(i))
            picture.Text(x, y(static_cast<double>(level.reached)) - 6, Percent(level.remaining), 11, Ink,
                         Align::Middle);
        if (columns.Named(i))
            picture.Text(x, Bottom + 18, std::to_string(level.index), 12, Ink, Align::Middle);
        line.emplace_back(x, y(static_cast<double>(level.reached)));
    }
    if (line.size() > 1)
        picture.Polyline(line, Faint, 1.5);
    picture.Text((Left + Right) / 2, Bottom + 42, "level (progress index)", 13, Faint, Align::Middle);
    return {"funnel.svg", "Players per level", picture.Finish()};
}

FunnelChart AttemptsChart(const FunnelFigures& figures)
{
    constexpr int Height = 460;
    constexpr double TopA = 70, BottomA = 210, TopB = 280, BottomB = 400;
    SvgPicture picture(Width, Height);
    picture.Text(Left, 30, "How hard each level is", 18, Ink, Align::Start, true);
    picture.Text(Left, 52, "starts a player needed for the first win (mean; 10 counts 10 or more)", 13, Faint);
    std::vector<const LevelFunnel*> levels = ChartLevels(figures);
    Columns columns{levels.size()};
    double mostAttempts = 1;
    double mostLossShare = 0.1;
    for (const LevelFunnel* level : levels)
    {
        mostAttempts = std::max(mostAttempts, level->meanAttempts);
        if (level->starts)
            mostLossShare = std::max(mostLossShare, static_cast<double>(level->losses) / level->starts);
    }
    double topA = DrawAxis(picture, mostAttempts, BottomA, TopA);
    picture.Text(Left, 258, "share of the starts that ended in a loss", 13, Faint);
    double topB = DrawAxis(picture, mostLossShare * 100, BottomB, TopB, "%") / 100;
    for (size_t i = 0; i < levels.size(); ++i)
    {
        const LevelFunnel& level = *levels[i];
        double x = columns.Middle(i), w = columns.Width() * 0.6;
        if (level.won)
        {
            double y = BottomA - level.meanAttempts / topA * (BottomA - TopA);
            picture.Rect(x - w / 2, y, w, BottomA - y, Blue);
            if (columns.Labelled())
                picture.Text(x, y - 5, fmt::format("{:.1f}", level.meanAttempts), 11, Ink, Align::Middle);
        }
        if (level.starts)
        {
            double share = static_cast<double>(level.losses) / level.starts;
            double y = BottomB - share / topB * (BottomB - TopB);
            picture.Rect(x - w / 2, y, w, BottomB - y, Bad);
            if (columns.Labelled() && share > 0)
                picture.Text(x, y - 5, Percent(share), 11, Ink, Align::Middle);
        }
        if (columns.Named(i))
            picture.Text(x, BottomB + 18, std::to_string(level.index), 12, Ink, Align::Middle);
    }
    picture.Text((Left + Right) / 2, BottomB + 42, "level (progress index)", 13, Faint, Align::Middle);
    return {"attempts.svg", "How hard each level is", picture.Finish()};
}

FunnelChart LossesChart(const FunnelFigures& figures)
{
    std::vector<const LevelFunnel*> rows;
    size_t bins = 1;
    int64_t most = 1;
    for (const LevelFunnel* level : ChartLevels(figures))
        if (!level->lossesByDistance.empty())
        {
            rows.push_back(level);
            bins = std::max(bins, level->lossesByDistance.size());
            for (int64_t count : level->lossesByDistance)
                most = std::max(most, count);
        }
    constexpr double RowHeight = 22, Top = 70;
    constexpr double CellsRight = Right - 230;
    const int height = static_cast<int>(Top + RowHeight * static_cast<double>(std::max<size_t>(rows.size(), 1)) + 60);
    SvgPicture picture(Width, height);
    picture.Text(Left, 30, "Where the losses happen", 18, Ink, Align::Start, true);
    picture.Text(Left, 52,
                 fmt::format("clashes by distance along the road (bins of {:g} units; darker: more); right: the wall "
                             "that ends most runs",
                             FunnelFigures::DistanceBin),
                 13, Faint);
    double cell = (CellsRight - Left) / static_cast<double>(bins);
    if (rows.empty())
        picture.Text(Left, Top + 16, "no clashes stored", 13, Faint);
    for (size_t r = 0; r < rows.size(); ++r)
    {
        const LevelFunnel& level = *rows[r];
        double y = Top + RowHeight * static_cast<double>(r);
        picture.Text(Left - 8, y + 15, fmt::format("level {}", level.index), 12, Ink, Align::End);
        picture.Rect(Left, y + 2, CellsRight - Left, RowHeight - 4, "#f3f4f7");
        for (size_t b = 0; b < level.lossesByDistance.size(); ++b)
        {
            int64_t count = level.lossesByDistance[b];
            if (count == 0)
                continue;
            double strength = 0.15 + 0.85 * static_cast<double>(count) / static_cast<double>(most);
            picture.Rect(Left + cell * static_cast<double>(b), y + 2, cell - 1, RowHeight - 4,
                         fmt::format("rgba(217,76,61,{:.2f})", strength));
        }
        auto worst = std::max_element(level.lossesByWall.begin(), level.lossesByWall.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
        int64_t clashes = 0;
        for (const auto& [wall, count] : level.lossesByWall)
            clashes += count;
        if (worst != level.lossesByWall.end())
            picture.Text(CellsRight + 10, y + 15,
                         fmt::format("{} ({})", worst->first, Percent(static_cast<double>(worst->second) / clashes)),
                         12, Ink);
    }
    double axisY = Top + RowHeight * static_cast<double>(std::max<size_t>(rows.size(), 1)) + 16;
    for (size_t b = 0; b <= bins; b += std::max<size_t>(1, bins / 10))
        picture.Text(Left + cell * static_cast<double>(b), axisY,
                     fmt::format("{:g}", FunnelFigures::DistanceBin * static_cast<double>(b)), 11, Faint,
                     Align::Middle);
    picture.Text((Left + CellsRight) / 2, axisY + 20, "distance along the road (units)", 13, Faint, Align::Middle);
    return {"losses.svg", "Where the losses happen", picture.Finish()};
}

FunnelChart TutorialChart(const FunnelFigures& figures)
{
    constexpr int Height = 360;
    constexpr double Top = 70, Bottom = 290;
    SvgPicture picture(Width, Height);
    picture.Text(Left, 30, "The tutorial and the first session", 18, Ink, Align::Start, true);
    picture.Text(Left, 52, "grey: players the part was shown to, green: who did it; right: won in the first session",
                 13, Faint);
    struct Bar
    {
        std::string label;
        int64_t shown, done;
    };
    std::vector<Bar> bars;
    // The parts a player in twenty was shown (the tutorial comes again where the catalogue
    // begins again); the table lists them all.
    for (const TutorialPartFunnel& part : figures.tutorialParts)
        if (part.shown * 20 >= figures.players)
            bars.push_back({fmt::format("level {} part {}", part.level, part.part + 1), part.shown, part.done});
    bars.push_back({"won level 0", figures.players, figures.firstSessionWonLevel0});
    bars.push_back({"won level 1", figures.players, figures.firstSessionWonLevel1});
    int64_t most = 1;
    for (const Bar& bar : bars)
        most = std::max(most, bar.shown);
    double top = DrawAxis(picture, static_cast<double>(most), Bottom, Top);
    Columns columns{bars.size()};
    for (size_t i = 0; i < bars.size(); ++i)
    {
        const Bar& bar = bars[i];
        double x = columns.Middle(i), w = std::min(columns.Width() * 0.6, 90.0);
        auto y = [&](double value) { return Bottom - value / top * (Bottom - Top); };
        picture.Rect(x - w / 2, y(static_cast<double>(bar.shown)), w, Bottom - y(static_cast<double>(bar.shown)),
                     Reached);
        picture.Rect(x - w * 0.35, y(static_cast<double>(bar.done)), w * 0.7, Bottom - y(static_cast<double>(bar.done)),
                     Good);
        picture.Text(x, y(static_cast<double>(bar.shown)) - 6,
                     bar.shown ? Percent(static_cast<double>(bar.done) / static_cast<double>(bar.shown)) : "-", 12, Ink,
                     Align::Middle);
        picture.Text(x, Bottom + 18, bar.label, 12, Ink, Align::Middle);
    }
    if (bars.size() > 2)
    {
        double x = (columns.Middle(bars.size() - 3) + columns.Middle(bars.size() - 2)) / 2;
        picture.Line(x, Top - 10, x, Bottom + 24, Rule, 2);
    }
    return {"tutorial.svg", "The tutorial and the first session", picture.Finish()};
}

FunnelChart SessionsChart(const FunnelFigures& figures)
{
    constexpr int Height = 320;
    constexpr double Top = 70, Bottom = 250;
    SvgPicture picture(Width, Height);
    picture.Text(Left, 30, fmt::format("Session lengths - median {:.1f} minutes", figures.medianSessionMinutes), 18,
                 Ink, Align::Start, true);
    picture.Text(Left, 52, "sessions by how long they lasted", 13, Faint);
    int64_t most = 1;
    for (int64_t count : figures.sessionLengths)
        most = std::max(most, count);
    double top = DrawAxis(picture, static_cast<double>(most), Bottom, Top);
    Columns columns{figures.sessionLengths.size()};
    for (size_t i = 0; i < figures.sessionLengths.size(); ++i)
    {
        double x = columns.Middle(i), w = columns.Width() * 0.7;
        double y = Bottom - static_cast<double>(figures.sessionLengths[i]) / top * (Bottom - Top);
        picture.Rect(x - w / 2, y, w, Bottom - y, Blue);
        picture.Text(x, y - 6, std::to_string(figures.sessionLengths[i]), 12, Ink, Align::Middle);
        std::string label =
            i == 0 ? fmt::format("under {:g} min", FunnelFigures::SessionBins[0])
            : i < std::size(FunnelFigures::SessionBins)
                ? fmt::format("{:g} to {:g} min", FunnelFigures::SessionBins[i - 1], FunnelFigures::SessionBins[i])
                : fmt::format("{:g} min or more", FunnelFigures::SessionBins[i - 1]);
        picture.Text(x, Bottom + 18, label, 12, Ink, Align::Middle);
    }
    return {"sessions.svg", "Session lengths", picture.Finish()};
}
} // namespace

std::vector<FunnelChart> DrawFunnelCharts(const FunnelFigures& figures)
{
    return {PlayersChart(figures), AttemptsChart(figures), LossesChart(figures), TutorialChart(figures),
            SessionsChart(figures)};
}
} // namespace Collector
