// The level funnel worked out from the stored events of the second service (the typed ones; the
// first service's are the same events as texts). Each player is read in turn, in the order of
// their device's clock, so a store of any size is read once and never held whole.
//
//   reached  players whose progress came to the level (it started, or the level before was won);
//            progress goes level by level, so whoever reached a level reached those before it
//   started, won, lost   players with at least one start, win ("level-complete", whose "index"
//            is the level after the one won) or loss ("level-failed") there
//   stayed   players whose progress ended at the level: reached, never won beyond it
//   remaining  reached / all players
//   attempts  the starts a player needed for the first win, and the losses: at which wall and
//            how far along the road ("level-clash")
// Sessions: a run of the game; its length is the largest "seconds" of its "session-end", or the
// time between its first and last event when it never sent one (a kill).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Collector
{
class EventStore;

struct LevelFunnel
{
    int32_t index = 0;
    std::string id; // the name the level's events gave most often
    // How many levels' names came under this index: past the catalogue's last level each player
    // draws a level at random, so one index holds several levels and its row is a mix of them.
    size_t names = 0;
    int64_t reached = 0, started = 0, won = 0, lost = 0, stayed = 0;
    int64_t starts = 0, wins = 0, losses = 0; // events, not players
    double remaining = 0;
    // attemptsToWin[n - 1]: players whose first win took n starts (the last counts n or more).
    std::vector<int64_t> attemptsToWin;
    double meanAttempts = 0;
    std::map<std::string, int64_t> lossesByWall;
    // Losses by distance along the road, in bins of DistanceBin units.
    std::vector<int64_t> lossesByDistance;
    bool tutorial = false; // its events told of tutorial parts
};

struct TutorialPartFunnel
{
    int32_t level = 0;
    int32_t part = 0;
    int64_t shown = 0, done = 0; // players
};

struct FunnelFigures
{
    static constexpr int MaxAttempts = 10;
    static constexpr double DistanceBin = 25;
    // What the figures take of anything posted: a level index, a tutorial part, a distance.
    static constexpr int32_t MaxLevel = 999;
    static constexpr int32_t MaxPart = 99;
    static constexpr double MaxDistance = 5000;
    // Session lengths: the upper ends of the bins, in minutes (the last bin is open).
    static constexpr double SessionBins[] = {1, 2, 5, 10, 20, 30};

    int64_t players = 0;
    int64_t sessions = 0;
    int64_t events = 0; // of the second service
    int64_t dropped = 0;
    std::vector<LevelFunnel> levels; // by index, from 0
    std::vector<TutorialPartFunnel> tutorialParts;
    // Players whose first session won level 0 and level 1.
    int64_t firstSessionWonLevel0 = 0;
    int64_t firstSessionWonLevel1 = 0;
    std::vector<int64_t> sessionLengths; // by SessionBins, one more for longer ones
    double medianSessionMinutes = 0;

    // Works the figures out from `store`; false with `error` set when it cannot be read.
    static bool Read(EventStore& store, FunnelFigures& figures, std::string& error);
};
} // namespace Collector
