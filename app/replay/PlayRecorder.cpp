#include "app/replay/PlayRecorder.h"

#include <fmt/format.h>

#include "app/replay/WorldChecksum.h"
#include "engine/base/Log.h"
#include "engine/base/Path.h"
#include "engine/content/Resources.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"

namespace Breakwall
{
bool PlayRecorder::Open(const std::string& file, std::string& error)
{
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_)
    {
        error = fmt::format("{}: cannot write the recording", file);
        return false;
    }
    file_ = file;
    return true;
}

void PlayRecorder::Feed(Engine::PointerFeed& feed)
{
    if (!out_.is_open())
        return;
    if (++framesSeen_ == 1)
    {
        // The changes shown with the first frame came after the run began.
        startedPaused_ =
            feed.backgroundChanges.empty() ? Engine::Application::IsPaused() : !feed.backgroundChanges.front();
        firstScreen_ = {feed.screenWidth, feed.screenHeight};
    }
    RecordedFrame frame;
    frame.seconds = feed.frameSeconds;
    frame.pointer = feed.pointer;
    const std::pair<int, int> screen(feed.screenWidth, feed.screenHeight);
    if (screen_ && *screen_ != screen)
        frame.screen = screen;
    screen_ = screen;
    frame.backgroundChanges = feed.backgroundChanges;
    if (const Engine::World* world = Engine::World::Current())
        frame.check = WorldChecksum(*world);
    std::string line = FrameLine(feed.frame, frame);
    if (begun_)
        WriteLine(line);
    else
        heldBack_.push_back(std::move(line));
}

void PlayRecorder::Begin(const PlayRecording& start)
{
    if (begun_ || !out_.is_open())
        return;
    begun_ = true;
    PlayRecording written = start;
    written.startsPaused = startedPaused_;
    std::tie(written.screenWidth, written.screenHeight) = firstScreen_;
    WriteLine(StartLine(written));
    NoteContentRead();
    for (const std::string& line : heldBack_)
        WriteLine(line);
    heldBack_.clear();
}

void PlayRecorder::NoteContentRead()
{
    const std::vector<std::string>& files = Engine::Resources::FilesRead();
    if (!begun_ || contentWritten_ >= files.size())
        return;
    std::vector<std::pair<std::string, std::string>> hashed;
    for (; contentWritten_ < files.size(); ++contentWritten_)
    {
        const std::string& file = files[contentWritten_];
        // A file gone since it was read cannot be named with its bytes: the replay will not
        // compare it.
        if (std::string hash = FileHash(Engine::Path::Combine(Engine::Resources::Root(), file)); !hash.empty())
            hashed.emplace_back(file, std::move(hash));
    }
    if (!hashed.empty())
        WriteLine(ContentLine(hashed));
}

void PlayRecorder::WriteLine(const std::string& line)
{
    out_ << line << '\n';
    out_.flush();
    if (!out_ && !failed_)
    {
        failed_ = true;
        Engine::Debug::LogError(fmt::format("{}: cannot write the recording; what follows is not recorded", file_));
    }
}
} // namespace Breakwall
