// Fuzz target: the input timeline's reader (`--input`), on any bytes. It must accept or refuse
// with a message naming the file and line, and what it accepts must feed the pointer without
// trouble.
#include <cstdint>
#include <string>

#include "engine/platform/InputTimeline.h"
#include "tests/fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine::InputTimeline timeline;
    std::string error;
    if (!timeline.Parse(std::string(Fuzz::Bytes(data, size)), "input.jsonl", error))
    {
        if (error.rfind("input.jsonl", 0) != 0)
            Fuzz::Broken("a refusal that does not name the file");
        return 0;
    }
    Engine::PointerFeed feed;
    feed.screenWidth = 1080;
    feed.screenHeight = 1920;
    for (int frame = 1; frame <= 8; ++frame)
    {
        feed.frame = frame;
        feed.time = frame * 1e6; // past every event: all of them are fed
        feed.backgroundChanges.clear();
        timeline.Feed(feed);
    }
    return 0;
}
