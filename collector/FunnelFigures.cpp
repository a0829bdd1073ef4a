#include "collector/FunnelFigures.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "collector/EventStore.h"

namespace Collector
{
namespace
{
using Json = nlohmann::json;

int32_t IntegerOf(const Json& parameters, const char* name, int32_t otherwise = -1)
{
    auto found = parameters.find(name);
    return found != parameters.end() && found->is_number_integer() ? found->get<int32_t>() : otherwise;
}

double NumberOf(const Json& parameters, const char* name, double otherwise = 0)
{
    auto found = parameters.find(name);
    return found != parameters.end() && found->is_number() ? found->get<double>() : otherwise;
}

std::string TextOf(const Json& parameters, const char* name)
{
    auto found = parameters.find(name);
    return found != parameters.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// What one player did, folded into the figures when the next player begins.
struct PlayerPlay
{
    struct Level
    {
        int64_t starts = 0;
        int64_t startsAtFirstWin = 0;
        bool won = false;
        bool lost = false;
    };
    struct Session
    {
        int64_t first = 0, last = 0;
        double seconds = -1;
    };

    int32_t progress = -1;
    std::map<int32_t, Level> levels;
    std::map<std::pair<int32_t, int32_t>, std::pair<bool, bool>> parts; // shown, done
    std::vector<std::string> sessionOrder;
    std::unordered_map<std::string, Session> sessions;
    bool firstSessionWon[2] = {false, false};
};

class FunnelBuilder
{
public:
    explicit FunnelBuilder(FunnelFigures& figures) : figures_(figures) {}

    void Add(const std::string& player, const std::string& session, const std::string& name,
             const std::string& parametersText, int64_t time)
    {
        if (player != player_)
        {
            Fold();
            player_ = player;
            play_ = PlayerPlay();
        }
        ++figures_.events;
        PlayerPlay::Session& played = play_.sessions[session];
        if (played.first == 0 && played.last == 0)
        {
            play_.sessionOrder.push_back(session);
            played.first = time;
        }
        played.last = std::max(played.last, time);
        bool firstSession = play_.sessionOrder.front() == session;

        Json parameters = Json::parse(parametersText, nullptr, false);
        if (!parameters.is_object())
            return;
        // Anyone may post: a level or a part beyond any the game has is no one's play.
        int32_t index = IntegerOf(parameters, "index");
        if (index < 0 || index > FunnelFigures::MaxLevel)
            return;
        std::string id = TextOf(parameters, "id");
        if (name == "session-start")
            Reach(index);
        else if (name == "session-end")
            played.seconds = std::max(played.seconds, NumberOf(parameters, "seconds"));
        else if (name == "level-start")
        {
            Reach(index);
            ++Level(index, id).starts;
            ++play_.levels[index].starts;
        }
        else if (name == "level-complete" && index >= 1)
        {
            // The index is the progress after the win: the level won is the one before it.
            int32_t wonLevel = index - 1;
            Reach(index);
            ++Level(wonLevel, std::string()).wins;
            PlayerPlay::Level& level = play_.levels[wonLevel];
            if (!level.won)
            {
                level.won = true;
                level.startsAtFirstWin = std::max<int64_t>(1, level.starts);
            }
            if (firstSession && wonLevel < 2)
                play_.firstSessionWon[wonLevel] = true;
        }
        else if (name == "level-failed")
        {
            Reach(index);
            ++Level(index, id).losses;
            play_.levels[index].lost = true;
        }
        else if (name == "level-clash")
        {
            LevelFunnel& level = Level(index, id);
            std::string wall = TextOf(parameters, "wall");
            ++level.lossesByWall[wall.empty() ? "(unknown)" : wall];
            double distance = std::clamp(NumberOf(parameters, "distance"), 0.0, FunnelFigures::MaxDistance);
            auto bin = static_cast<size_t>(distance / FunnelFigures::DistanceBin);
            if (level.lossesByDistance.size() <= bin)
                level.lossesByDistance.resize(bin + 1);
            ++level.lossesByDistance[bin];
        }
        else if (name == "tutorial-part-shown" || name == "tutorial-part-done")
        {
            int32_t part = IntegerOf(parameters, "part");
            if (part < 0 || part > FunnelFigures::MaxPart)
                return;
            Level(index, id).tutorial = true;
            auto& [shown, done] = play_.parts[{index, part}];
            (name == "tutorial-part-done" ? done : shown) = true;
        }
    }

    void Finish()
    {
        Fold();
        for (LevelFunnel& level : figures_.levels)
        {
            level.remaining = figures_.players ? static_cast<double>(level.reached) / figures_.players : 0;
            int64_t players = 0, attempts = 0;
            for (size_t n = 0; n < level.attemptsToWin.size(); ++n)
            {
                players += level.attemptsToWin[n];
                attempts += level.attemptsToWin[n] * static_cast<int64_t>(n + 1);
            }
            level.meanAttempts = players ? static_cast<double>(attempts) / players : 0;
            int64_t most = 0;
            level.names = ids_[level.index].size();
            for (const auto& [id, count] : ids_[level.index])
                if (count > most)
                {
                    most = count;
                    level.id = id;
                }
        }
        std::sort(lengths_.begin(), lengths_.end());
        figures_.medianSessionMinutes = lengths_.empty() ? 0 : lengths_[lengths_.size() / 2];
    }

private:
    void Reach(int32_t index) { play_.progress = std::max(play_.progress, index); }

    LevelFunnel& Level(int32_t index, const std::string& id)
    {
        while (figures_.levels.size() <= static_cast<size_t>(index))
        {
            LevelFunnel& added = figures_.levels.emplace_back();
            added.index = static_cast<int32_t>(figures_.levels.size() - 1);
            added.attemptsToWin.assign(FunnelFigures::MaxAttempts, 0);
        }
        if (!id.empty())
            ++ids_[index][id];
        return figures_.levels[static_cast<size_t>(index)];
    }

    void Fold()
    {
        if (player_.empty())
            return;
        ++figures_.players;
        if (play_.progress >= 0)
        {
            Level(play_.progress, std::string());
            for (int32_t k = 0; k <= play_.progress; ++k)
                ++Level(k, std::string()).reached;
            ++Level(play_.progress, std::string()).stayed;
        }
        for (const auto& [index, level] : play_.levels)
        {
            LevelFunnel& funnel = Level(index, std::string());
            funnel.started += level.starts > 0;
            funnel.lost += level.lost;
            if (level.won)
            {
                ++funnel.won;
                size_t bin =
                    static_cast<size_t>(std::min<int64_t>(level.startsAtFirstWin, FunnelFigures::MaxAttempts) - 1);
                ++funnel.attemptsToWin[bin];
            }
        }
        for (const auto& [key, flags] : play_.parts)
        {
            auto [at, added] = partIndex_.emplace(key, figures_.tutorialParts.size());
            if (added)
                figures_.tutorialParts.push_back({key.first, key.second, 0, 0});
            TutorialPartFunnel& part = figures_.tutorialParts[at->second];
            part.shown += flags.first;
            part.done += flags.second;
        }
        figures_.firstSessionWonLevel0 += play_.firstSessionWon[0];
        figures_.firstSessionWonLevel1 += play_.firstSessionWon[1];
        for (const auto& [session, played] : play_.sessions)
        {
            ++figures_.sessions;
            double minutes =
                (played.seconds >= 0 ? played.seconds : static_cast<double>(played.last - played.first) / 1000) / 60;
            size_t bin = 0;
            while (bin < std::size(FunnelFigures::SessionBins) && minutes >= FunnelFigures::SessionBins[bin])
                ++bin;
            ++figures_.sessionLengths[bin];
            lengths_.push_back(minutes);
        }
    }

    FunnelFigures& figures_;
    std::string player_;
    PlayerPlay play_;
    std::map<int32_t, std::map<std::string, int64_t>> ids_;
    std::map<std::pair<int32_t, int32_t>, size_t> partIndex_;
    std::vector<double> lengths_;
};
} // namespace

bool FunnelFigures::Read(EventStore& store, FunnelFigures& figures, std::string& error)
{
    figures = {};
    figures.sessionLengths.assign(std::size(SessionBins) + 1, 0);
    StoreTotals totals;
    if (!store.Totals(totals, error))
        return false;
    figures.dropped = totals.dropped;
    FunnelBuilder builder(figures);
    if (!store.ReadEvents(
            "second",
            [&](const CollectedEvent& event)
            { builder.Add(event.player, event.session, event.name, event.parameters, event.time); },
            error))
        return false;
    builder.Finish();
    std::sort(figures.tutorialParts.begin(), figures.tutorialParts.end(),
              [](const TutorialPartFunnel& a, const TutorialPartFunnel& b)
              { return std::pair(a.level, a.part) < std::pair(b.level, b.part); });
    return true;
}
} // namespace Collector
