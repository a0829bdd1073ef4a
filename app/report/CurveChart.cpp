#include "app/report/CurveChart.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/report/DifficultyBands.h"
#include "app/report/Picture.h"
#include "app/report/Style.h"

namespace Breakwall
{
namespace
{
using Engine::Vector2;

constexpr int Width = 1400;
constexpr int Height = 560;
constexpr float Left = 80, Right = Width - 40, Top = 80, Bottom = Height - 70;

// The skills' colours, from the least able: warm to cool.
Rgba SkillColour(const std::string& skill)
{
    if (skill == "novice")
        return {0.93f, 0.45f, 0.15f, 1};
    if (skill == "casual")
        return Style::Track;
    return {0.2f, 0.6f, 0.3f, 1};
}
} // namespace

bool DrawCurveChart(const std::vector<LevelSummary>& levels, int runs, const std::string& file, std::string& error)
{
    Picture picture(Width, Height, Style::Paper);
    size_t count = std::max<size_t>(1, levels.size());
    auto x = [&](size_t level)
    { return count == 1 ? (Left + Right) * 0.5f : Left + static_cast<float>(level) / (count - 1) * (Right - Left); };
    auto y = [](double percent) { return Bottom - static_cast<float>(percent / 100.0) * (Bottom - Top); };

    picture.Text({Left, 34},
                 fmt::format("The difficulty curve: the win rate of each simulated player, {} plays a level", runs), 22,
                 Style::Ink, Picture::Align::Left, true);

    // ---- the bands: novices over the first levels, experts everywhere, casual players at the end
    float half = (Right - Left) / static_cast<float>(2 * std::max<size_t>(1, count - 1));
    picture.FillRect(x(0) - half, y(100), x(static_cast<size_t>(Bands::FirstLevels - 1)) + half, y(Bands::NoviceFirst),
                     {0.93f, 0.45f, 0.15f, 0.12f});
    picture.Line({Left - half, y(Bands::ExpertEvery)}, {Right + half, y(Bands::ExpertEvery)}, 1.5f,
                 {0.2f, 0.6f, 0.3f, 0.6f});
    picture.FillRect(x(count - 1) - half, y(Bands::CasualLastHigh), x(count - 1) + half, y(Bands::CasualLastLow),
                     {0.16f, 0.45f, 0.95f, 0.15f});
    for (int percent = 0; percent <= 100; percent += 20)
    {
        picture.Line({Left - half, y(percent)}, {Right + half, y(percent)}, 1, Style::Rule);
        picture.Text({Left - half - 8, y(percent) + 5}, fmt::format("{} %", percent), 13, Style::Faint,
                     Picture::Align::Right);
    }

    // ---- levels: their numbers, the peaks and the levels that leave a band
    for (size_t i = 0; i < levels.size(); ++i)
    {
        picture.Text({x(i), Bottom + 22}, fmt::format("{}", levels[i].index), 13, Style::Faint, Picture::Align::Centre);
        if (levels[i].Facts().peak)
            picture.Text({x(i), Top - 14}, "peak", 13, Style::Ink, Picture::Align::Centre, true);
        if (!levels[i].Passes())
            picture.FillRect(x(i) - 3, Bottom + 30, x(i) + 3, Bottom + 36, Style::Bad);
    }
    picture.Text({Right + half, Height - 12}, "level (red mark: it fails the report)", 13, Style::Faint,
                 Picture::Align::Right);

    // ---- the curves
    std::vector<std::string> skills;
    for (const LevelSummary& level : levels)
        for (const SkillTally& tally : level.skills)
            if (std::find(skills.begin(), skills.end(), tally.skill) == skills.end())
                skills.push_back(tally.skill);
    float legend = Left;
    for (const std::string& skill : skills)
    {
        Rgba colour = SkillColour(skill);
        const SkillTally* before = nullptr;
        size_t beforeAt = 0;
        for (size_t i = 0; i < levels.size(); ++i)
        {
            const SkillTally* tally = levels[i].SkillOf(skill);
            if (!tally)
                continue;
            if (before)
                picture.Line({x(beforeAt), y(before->WinRate())}, {x(i), y(tally->WinRate())}, 2.5f, colour);
            picture.FillCircle({x(i), y(tally->WinRate())}, 4.5f, colour);
            before = tally;
            beforeAt = i;
        }
        picture.FillCircle({legend + 6, 58}, 5, colour);
        picture.Text({legend + 16, 63}, skill, 15, Style::Ink);
        legend += 30 + picture.TextWidth(skill, 15);
    }
    picture.Text({Left - half, Height - 12},
                 fmt::format("bands: novices >= {:.0f} % on levels 0-{}, experts >= {:.0f} %, casual {:.0f}-{:.0f} % "
                             "on the last",
                             Bands::NoviceFirst, Bands::FirstLevels - 1, Bands::ExpertEvery, Bands::CasualLastLow,
                             Bands::CasualLastHigh),
                 13, Style::Faint, Picture::Align::Left);
    return picture.Save(file, error);
}
} // namespace Breakwall
