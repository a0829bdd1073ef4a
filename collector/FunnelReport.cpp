#include "collector/FunnelReport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "collector/FunnelCharts.h"
#include "collector/SvgPicture.h"

namespace Collector
{
namespace
{
std::string Percent(int64_t part, int64_t whole)
{
    return whole ? fmt::format("{:.0f}%", 100.0 * static_cast<double>(part) / static_cast<double>(whole)) : "-";
}

// A table cell: escaped for HTML (which Markdown passes through) and without the column bar.
std::string Cell(const std::string& text)
{
    std::string cell;
    for (char c : SvgPicture::Escape(text))
        cell += c == '|' ? std::string("&#124;") : std::string(1, c);
    return cell;
}

std::string WorstWall(const LevelFunnel& level)
{
    auto worst = std::max_element(level.lossesByWall.begin(), level.lossesByWall.end(),
                                  [](const auto& a, const auto& b) { return a.second < b.second; });
    if (worst == level.lossesByWall.end())
        return "-";
    int64_t clashes = 0;
    for (const auto& [wall, count] : level.lossesByWall)
        clashes += count;
    return Cell(worst->first) + " (" + Percent(worst->second, clashes) + ")";
}

// The report's tables, as rows of cells; the first row names the columns.
using Table = std::vector<std::vector<std::string>>;

// A row that mixes levels drawn at random names the one played most and how many others, and is
// not called the tutorial because some of its players drew the tutorial there.
std::string LevelCell(const LevelFunnel& level)
{
    return std::to_string(level.index) + (level.tutorial && level.names <= 1 ? " (tutorial)" : "");
}

std::string NameCell(const LevelFunnel& level)
{
    if (level.names <= 1)
        return Cell(level.id);
    return Cell(fmt::format("{} and {} other{}", level.id, level.names - 1, level.names > 2 ? "s" : ""));
}

Table LevelTable(const FunnelFigures& figures)
{
    Table table{{"level", "name", "reached", "started", "won", "lost", "stayed", "remaining", "starts to first win",
                 "losses", "wall that ends most runs"}};
    for (const LevelFunnel& level : figures.levels)
        table.push_back({LevelCell(level), NameCell(level), std::to_string(level.reached),
                         std::to_string(level.started), std::to_string(level.won), std::to_string(level.lost),
                         std::to_string(level.stayed), fmt::format("{:.0f}%", level.remaining * 100),
                         level.won ? fmt::format("{:.2f}", level.meanAttempts) : "-", std::to_string(level.losses),
                         WorstWall(level)});
    return table;
}

Table TutorialTable(const FunnelFigures& figures)
{
    Table table{{"level", "part", "shown to", "done by", "done"}};
    for (const TutorialPartFunnel& part : figures.tutorialParts)
        table.push_back({std::to_string(part.level), std::to_string(part.part + 1), std::to_string(part.shown),
                         std::to_string(part.done), Percent(part.done, part.shown)});
    return table;
}

std::string Summary(const FunnelFigures& figures)
{
    return fmt::format("{} players, {} sessions, {} events of the second service; {} records dropped on devices "
                       "before they could be sent. In their first session {} of the players won level 0 and {} "
                       "won level 1. Median session: {:.1f} minutes.",
                       figures.players, figures.sessions, figures.events, figures.dropped,
                       Percent(figures.firstSessionWonLevel0, figures.players),
                       Percent(figures.firstSessionWonLevel1, figures.players), figures.medianSessionMinutes);
}

std::string MarkdownTable(const Table& table)
{
    std::string text;
    for (size_t row = 0; row < table.size(); ++row)
    {
        text += "|";
        for (const std::string& cell : table[row])
            text += " " + cell + " |";
        text += "\n";
        if (row == 0)
        {
            text += "|";
            for (size_t i = 0; i < table[row].size(); ++i)
                text += "---|";
            text += "\n";
        }
    }
    return text;
}

std::string HtmlTable(const Table& table)
{
    std::string text = "<table>";
    for (size_t row = 0; row < table.size(); ++row)
    {
        text += "<tr>";
        for (const std::string& cell : table[row])
            text += (row ? "<td>" : "<th>") + cell + (row ? "</td>" : "</th>");
        text += "</tr>";
    }
    return text + "</table>\n";
}
} // namespace

std::string FunnelReport::Markdown(const FunnelFigures& figures)
{
    std::string text = "# Level funnel\n\n" + Summary(figures) + "\n\n";
    for (const FunnelChart& chart : DrawFunnelCharts(figures))
        text += fmt::format("![{}]({})\n\n", chart.title, chart.file);
    text += "## Levels\n\n*Reached*: players whose progress came to the level; *stayed*: players whose progress "
            "ended there; *remaining*: reached, of all players; *starts to first win*: the mean starts the players "
            "who won it needed.\n\n" +
            MarkdownTable(LevelTable(figures)) + "\n## Tutorial\n\n" + MarkdownTable(TutorialTable(figures));
    return text;
}

std::string FunnelReport::Page(const FunnelFigures& figures)
{
    std::string page = "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Level funnel</title>"
                       "<style>body{font-family:'DejaVu Sans',Verdana,sans-serif;margin:24px;color:#1f2129}"
                       "table{border-collapse:collapse;font-size:13px;margin-bottom:24px}"
                       "td,th{border:1px solid #dbdee6;padding:4px 8px;text-align:right}"
                       "svg{display:block;margin-bottom:16px;max-width:100%;height:auto}</style></head><body>"
                       "<h1>Level funnel</h1><p>" +
                       SvgPicture::Escape(Summary(figures)) + "</p>\n";
    for (const FunnelChart& chart : DrawFunnelCharts(figures))
        page += chart.svg;
    page += "<h2>Levels</h2>" + HtmlTable(LevelTable(figures)) + "<h2>Tutorial</h2>" +
            HtmlTable(TutorialTable(figures)) + "</body></html>\n";
    return page;
}

bool FunnelReport::Write(const std::string& folder, const FunnelFigures& figures, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code code;
    fs::create_directories(folder, code);
    auto write = [&](const std::string& name, const std::string& content)
    {
        fs::path path = fs::path(folder) / name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
        out.close();
        if (!out)
        {
            error = "cannot write " + path.string();
            return false;
        }
        return true;
    };
    for (const FunnelChart& chart : DrawFunnelCharts(figures))
        if (!write(chart.file, chart.svg))
            return false;
    return write("funnel.md", Markdown(figures));
}
} // namespace Collector
