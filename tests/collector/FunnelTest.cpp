// The funnel of three players whose play is known: reached, started, won, lost and stayed per
// level, the starts to the first win, where the losses happened, the tutorial's parts, the first
// session's wins and the sessions' lengths; values no game sends are left out or bounded; names
// from devices are escaped on the page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "collector/EventStore.h"
#include "collector/FunnelFigures.h"
#include "collector/FunnelReport.h"
#include "tests/collector/CollectorFixture.h"

namespace
{
using namespace Collector;
using namespace CollectorTests;

constexpr int64_t Start = 1'700'000'000'000;

// Writes one player's sessions: each a list of (name, parameters), a second apart.
class Population
{
public:
    void Session(uint64_t player, const std::vector<std::pair<std::string, std::string>>& events)
    {
        uint64_t session = ++sessions_;
        for (size_t i = 0; i < events.size(); ++i)
            lines_.push_back(EventLine(++ids_, Id(player, 'b'), Id(session, 'c'), static_cast<int64_t>(i),
                                       time_ += 1000, events[i].first, events[i].second));
    }
    void StoreIn(EventStore& store) const
    {
        EventBatch batch;
        std::string error;
        StoreCounts counts;
        ASSERT_TRUE(EventBatch::Parse(Batch(time_, lines_), time_, batch, error)) << error;
        ASSERT_TRUE(store.Store(batch, counts, error)) << error;
    }

private:
    std::vector<std::string> lines_;
    uint64_t sessions_ = 0, ids_ = 0;
    int64_t time_ = Start;
};

TEST(Funnel, FiguresOfAKnownPopulation)
{
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("breakwall-funnel-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string error;
    std::unique_ptr<EventStore> store = EventStore::Open("sqlite:" + (folder / "events.db").string(), error);
    ASSERT_TRUE(store) << error;

    Population population;
    // A: the tutorial and a loss on level 1 in the first session, level 1 won in the second,
    // which ends without its session-end (the game was killed) after level 2 began.
    population.Session(1, {{"session-start", R"({"index":0})"},
                           {"level-start", R"({"index":0,"id":"Level_0"})"},
                           {"tutorial-part-shown", R"({"index":0,"id":"Level_0","part":0})"},
                           {"tutorial-part-done", R"({"index":0,"id":"Level_0","part":0})"},
                           {"tutorial-part-shown", R"({"index":0,"id":"Level_0","part":1})"},
                           {"tutorial-part-done", R"({"index":0,"id":"Level_0","part":1})"},
                           {"level-complete", R"({"index":1,"id":"Level_0"})"},
                           {"level-start", R"({"index":1,"id":"Level_1"})"},
                           {"level-clash", R"({"index":1,"id":"Level_1","wall":"W1","distance":60.0})"},
                           {"level-failed", R"({"index":1,"id":"Level_1"})"},
                           {"session-end", R"({"index":1,"seconds":90.0})"}});
    population.Session(1, {{"session-start", R"({"index":1})"},
                           {"level-start", R"({"index":1,"id":"Level_1"})"},
                           {"level-complete", R"({"index":2,"id":"Level_1"})"},
                           {"level-start", R"({"index":2,"id":"Level_2"})"}});
    // B: loses the tutorial twice and leaves.
    population.Session(2, {{"session-start", R"({"index":0})"},
                           {"level-start", R"({"index":0,"id":"Level_0"})"},
                           {"tutorial-part-shown", R"({"index":0,"id":"Level_0","part":0})"},
                           {"level-clash", R"({"index":0,"id":"Level_0","wall":"W0","distance":40.0})"},
                           {"level-failed", R"({"index":0,"id":"Level_0"})"},
                           {"level-start", R"({"index":0,"id":"Level_0"})"},
                           {"level-clash", R"({"index":0,"id":"Level_0","wall":"W0","distance":45.0})"},
                           {"level-failed", R"({"index":0,"id":"Level_0"})"},
                           {"session-end", R"({"index":0,"seconds":150.0})"}});
    // C: posts what no game sends: a level far beyond any, a distance without end, markup.
    population.Session(3, {{"level-start", R"({"index":3,"id":"<script>alert(1)</script>"})"},
                           {"level-start", R"({"index":2000000000,"id":"Level_X"})"},
                           {"level-clash", R"({"index":3,"id":"Level_3","distance":1e300})"},
                           {"session-end", R"({"index":3,"seconds":10.0})"}});
    population.StoreIn(*store);

    FunnelFigures figures;
    ASSERT_TRUE(FunnelFigures::Read(*store, figures, error)) << error;
    EXPECT_EQ(figures.players, 3);
    EXPECT_EQ(figures.sessions, 4);
    ASSERT_EQ(figures.levels.size(), 4u);
    struct Expected
    {
        int64_t reached, started, won, lost, stayed, losses;
    };
    const Expected expected[] = {{3, 2, 1, 1, 1, 2}, {2, 1, 1, 1, 0, 1}, {2, 1, 0, 0, 1, 0}, {1, 1, 0, 0, 1, 0}};
    for (size_t i = 0; i < 4; ++i)
    {
        const LevelFunnel& level = figures.levels[i];
        const Expected& e = expected[i];
        EXPECT_EQ(
            std::vector<int64_t>({level.reached, level.started, level.won, level.lost, level.stayed, level.losses}),
            std::vector<int64_t>({e.reached, e.started, e.won, e.lost, e.stayed, e.losses}))
            << "level " << i;
    }
    EXPECT_EQ(figures.levels[0].id, "Level_0");
    EXPECT_TRUE(figures.levels[0].tutorial);
    EXPECT_DOUBLE_EQ(figures.levels[1].remaining, 2.0 / 3);
    EXPECT_DOUBLE_EQ(figures.levels[0].meanAttempts, 1);
    EXPECT_DOUBLE_EQ(figures.levels[1].meanAttempts, 2);
    EXPECT_EQ(figures.levels[0].lossesByWall, (std::map<std::string, int64_t>{{"W0", 2}}));
    EXPECT_EQ(figures.levels[0].lossesByDistance, (std::vector<int64_t>{0, 2}));
    EXPECT_EQ(figures.levels[1].lossesByDistance, (std::vector<int64_t>{0, 0, 1}));
    // The endless distance is held at the bound.
    EXPECT_EQ(figures.levels[3].lossesByDistance.size(),
              static_cast<size_t>(FunnelFigures::MaxDistance / FunnelFigures::DistanceBin) + 1);
    EXPECT_EQ(figures.levels[3].lossesByWall.count("(unknown)"), 1u);
    // Level 3's events gave two names (as an index past the last level does, where each player
    // draws a level): its row names the one given most and counts the other.
    EXPECT_EQ(figures.levels[0].names, 1u);
    EXPECT_EQ(figures.levels[3].names, 2u);

    ASSERT_EQ(figures.tutorialParts.size(), 2u);
    EXPECT_EQ(std::make_pair(figures.tutorialParts[0].shown, figures.tutorialParts[0].done), std::make_pair(2L, 1L));
    EXPECT_EQ(std::make_pair(figures.tutorialParts[1].shown, figures.tutorialParts[1].done), std::make_pair(1L, 1L));
    EXPECT_EQ(figures.firstSessionWonLevel0, 1);
    EXPECT_EQ(figures.firstSessionWonLevel1, 0);
    // 90 s, 3 s (from its first event to its last: no session-end), 150 s and 10 s.
    EXPECT_EQ(figures.sessionLengths, (std::vector<int64_t>{2, 1, 1, 0, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(figures.medianSessionMinutes, 1.5);

    std::string page = FunnelReport::Page(figures);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    std::string markdown = FunnelReport::Markdown(figures);
    EXPECT_NE(markdown.find("| 0 (tutorial) | Level_0 | 3 |"), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("| 1 | Level_1 | 2 | 1 | 1 | 1 | 0 | 67% | 2.00 | 1 | W1 (100%) |"), std::string::npos)
        << markdown;
    EXPECT_NE(markdown.find(" and 1 other | 1 |"), std::string::npos) << markdown;
    store.reset();
    std::filesystem::remove_all(folder);
}
} // namespace
