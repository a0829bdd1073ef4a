#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"

using namespace Varnello;

namespace
{
struct Fixture
{
    Engine::World world;
    StateMachine* machine = world.CreateObject("Game")->AddComponent<StateMachine>();
    std::vector<GameState> seen;
    std::vector<GameState> readInside;
    Engine::Subscriptions subscriptions;
    Fixture()
    {
        subscriptions += machine->GameStateChangedCallback().Subscribe(
            [this](GameState state)
            {
                seen.push_back(state);
                readInside.push_back(machine->CurrentGameState());
            });
    }
};
} // namespace

TEST(StateMachine, BroadcastsEveryChangeWithTheNewStateStored)
{
    Fixture f;
    EXPECT_EQ(f.machine->CurrentGameState(), GameState::Initialization);
    f.machine->ChangeGameState(GameState::WaitingStart);
    f.machine->ChangeGameState(GameState::WaitingStart); // the same state again is broadcast again
    f.machine->ChangeGameState(GameState::Initialization);
    f.machine->ChangeGameState(GameState::Lose); // no transition is refused
    const std::vector<GameState> expected = {GameState::WaitingStart, GameState::WaitingStart,
                                             GameState::Initialization, GameState::Lose};
    EXPECT_EQ(f.seen, expected);
    EXPECT_EQ(f.readInside, expected);
}

TEST(StateMachine, ClicksAreBroadcastAndChangeNoState)
{
    Fixture f;
    f.machine->HandleClick(ClickType::Restart); // no subscriber: nothing happens
    std::vector<ClickType> clicks;
    Engine::Subscription clicked = f.machine->ClickedCallback().Subscribe(
        [&](ClickType click)
        {
            clicks.push_back(click);
            f.machine->ChangeGameState(GameState::Initialization);
        });
    f.machine->HandleClick(ClickType::Restart);
    EXPECT_EQ(clicks, std::vector<ClickType>{ClickType::Restart});
    EXPECT_EQ(f.seen, std::vector<GameState>{GameState::Initialization}); // nested inside the click
}

TEST(Mediator, SearchesAgainWhileItFindsNothing)
{
    Engine::World world;
    EXPECT_EQ(Mediator::Instance(), nullptr);
    Engine::SceneObject* game = world.CreateObject("Game");
    Mediator* mediator = game->AddComponent<Mediator>();
    EXPECT_EQ(Mediator::Instance(), mediator); // found by the next search
    world.Destroy(game);
    world.FlushDestroyed();
    EXPECT_EQ(Mediator::Instance(), nullptr); // the destroyed one counts as absent
    Mediator* another = world.CreateObject("Game2")->AddComponent<Mediator>();
    EXPECT_EQ(Mediator::Instance(), another);
}
