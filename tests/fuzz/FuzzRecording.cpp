// Fuzz target: the reader of recorded plays (`--replay`), on any bytes. It must accept or refuse
// with a message naming the file; and what it accepts, written again as `--record` writes it,
// must read back as the same play (a value read that cannot be written back, such as a position
// that turns infinite, would make a recording the next replay refuses).
#include <cstdint>
#include <string>

#include "app/replay/PlayRecording.h"
#include "tests/fuzz/FuzzFolder.h"

namespace
{
std::string WrittenAgain(const Breakwall::PlayRecording& recording)
{
    std::string text = Breakwall::StartLine(recording) + "\n";
    if (!recording.content.empty())
        text += Breakwall::ContentLine(recording.content) + "\n";
    for (size_t i = 0; i < recording.frames.size(); ++i)
        text += Breakwall::FrameLine(static_cast<int64_t>(i) + 1, recording.frames[i]) + "\n";
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Breakwall::PlayRecording recording;
    std::string error;
    if (!recording.Parse(std::string(Fuzz::Bytes(data, size)), "play.jsonl", error))
    {
        if (error.rfind("play.jsonl", 0) != 0)
            Fuzz::Broken("a refusal that does not name the file");
        return 0;
    }
    std::string written = WrittenAgain(recording);
    Breakwall::PlayRecording again;
    if (!again.Parse(written, "play.jsonl", error))
        Fuzz::Broken(("a recording read does not read back once written: " + error).c_str());
    if (WrittenAgain(again) != written)
        Fuzz::Broken("a recording read back differs from the one written");
    return 0;
}
