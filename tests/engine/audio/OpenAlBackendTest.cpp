// The OpenAL backend on a real OpenAL device: OpenAL Soft's own output that plays to nowhere
// (its "null" driver), so the test needs no sound card. Voices start, hold, stop and end by
// themselves; a clip the device cannot play stays silent.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/openal/OpenAlBackend.h"

namespace
{
std::shared_ptr<const Engine::AudioClip> Clip(float seconds)
{
    std::vector<int16_t> samples(static_cast<size_t>(seconds * 22050), 1000);
    return std::make_shared<Engine::AudioClip>(22050, 1, std::move(samples));
}

class OpenAlBackendTest : public ::testing::Test
{
protected:
    std::unique_ptr<Engine::OpenAlBackend> backend;
    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 1);
        std::string error;
        backend = Engine::OpenAlBackend::Open(8, error);
        ASSERT_TRUE(backend) << error;
    }
    // Waits, up to `limit`, for `voice` to stop sounding.
    bool EndsWithin(int voice, std::chrono::milliseconds limit)
    {
        auto until = std::chrono::steady_clock::now() + limit;
        while (backend->IsSounding(voice))
        {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
};

TEST_F(OpenAlBackendTest, VoicesStartHoldStopAndEndByThemselves)
{
    EXPECT_EQ(backend->VoiceCount(), 8);
    auto shortClip = Clip(0.05f), longClip = Clip(10);
    backend->Start(0, shortClip, {0.5f, -1, 1.5f, false});
    backend->Start(1, longClip, {1, 0.3f, 1, true});
    EXPECT_TRUE(backend->IsSounding(0));
    EXPECT_TRUE(backend->IsSounding(1));
    EXPECT_TRUE(EndsWithin(0, std::chrono::seconds(5))) << "a clip that is not looped ends";

    backend->Hold(1, true);
    EXPECT_TRUE(backend->IsSounding(1)) << "a held voice still counts as sounding";
    backend->Hold(1, false);
    backend->Change(1, {0.2f, 0, 2, true});
    EXPECT_TRUE(backend->IsSounding(1));
    backend->Stop(1);
    EXPECT_FALSE(backend->IsSounding(1));

    // The same clip again takes the buffer made the first time.
    backend->Start(2, shortClip, {});
    EXPECT_TRUE(backend->IsSounding(2));
    EXPECT_TRUE(EndsWithin(2, std::chrono::seconds(5)));
}

TEST_F(OpenAlBackendTest, ASilentClipOrNoClipSoundsNothing)
{
    backend->Start(0, std::make_shared<Engine::AudioClip>(), {});
    EXPECT_FALSE(backend->IsSounding(0));
    backend->Start(1, nullptr, {});
    EXPECT_FALSE(backend->IsSounding(1));
    backend->Hold(1, true); // nothing to hold: no harm
    EXPECT_FALSE(backend->IsSounding(1));
}
} // namespace
