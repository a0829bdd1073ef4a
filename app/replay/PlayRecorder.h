// Records a play as it happens (the format: PlayRecording.h). It is the last pointer source of a
// run, so it sees each frame's pointer, time, screen and pause changes as the game will read
// them, and writes the frame's line before the frame runs: a run that crashes leaves a recording
// up to the frame that crashed it.
//
// The start line needs the progress index the first level is made from, which the game has only
// after its first frame: frame 1's line is held back until the session gives the start.
#pragma once

#include <fstream>
#include <optional>
#include <string>

#include "app/replay/PlayRecording.h"
#include "engine/platform/PointerSource.h"

namespace Breakwall
{
class PlayRecorder final : public Engine::PointerSource
{
public:
    // Opens the file for writing (replacing it); false with a message when it cannot be.
    bool Open(const std::string& file, std::string& error);
    bool IsOpen() const { return out_.is_open(); }
    const std::string& File() const { return file_; }

    void Feed(Engine::PointerFeed& feed) override;

    // ---- after each frame
    // The start of the play (its screen, background, frames and content are what the recorder
    // saw itself); written once, before the frames held back.
    void Begin(const PlayRecording& start);
    bool Begun() const { return begun_; }
    // Writes the files read since the last call, once the start is written.
    void NoteContentRead();

    // Whether the application was in the background when the first frame began.
    bool StartedPaused() const { return startedPaused_; }

private:
    void WriteLine(const std::string& line);

    std::ofstream out_;
    std::string file_;
    bool begun_ = false;
    bool failed_ = false;
    bool startedPaused_ = false;
    int64_t framesSeen_ = 0;
    std::vector<std::string> heldBack_; // frame lines before the start
    std::optional<std::pair<int, int>> screen_;
    std::pair<int, int> firstScreen_;
    size_t contentWritten_ = 0; // of Resources::FilesRead()
};
} // namespace Breakwall
