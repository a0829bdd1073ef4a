// The run that every platform backend shares: storage, the screen, the first step of each frame,
// pause and resume, run limits and the end of a run.
#include "engine/platform/Platform.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/base/AtomicFile.h"
#include "engine/base/DeviceStorageSetup.h"
#include "engine/base/Log.h"
#include "engine/base/Path.h"
#include "engine/base/SoundDevice.h"
#include "engine/platform/FilePreferenceStore.h"
#include "engine/platform/HapticsSetup.h"
#include "engine/platform/PlatformState.h"
#include "engine/scene/World.h"

namespace Engine
{
namespace
{
// Makes `path` (and its parents) a folder when it is not one yet. False with `error` set when
// it cannot be made or something else is in the way.
bool PrepareDataFolder(const std::string& path, std::string& error)
{
    std::error_code code;
    std::filesystem::create_directories(path, code);
    if (!std::filesystem::is_directory(path))
    {
        error = "the data folder " + path + " cannot be made" + (code ? ": " + code.message() : std::string());
        return false;
    }
    return true;
}

std::string AreaText(const ScreenRect& area)
{
    return std::to_string(static_cast<int>(area.x)) + "," + std::to_string(static_cast<int>(area.y)) + "," +
           std::to_string(static_cast<int>(area.width)) + "," + std::to_string(static_cast<int>(area.height));
}
} // namespace

Platform::Platform() = default;

Platform::~Platform()
{
    // A backend closes its device in its own destructor; what is left here is the storage.
    CloseStorage();
}

// ---- opening and closing ---------------------------------------------------------------------

bool Platform::Open(const PlatformOptions& options, std::string& error)
{
    if (open_)
    {
        error = "the platform is already open";
        return false;
    }
    options_ = options;
    if (options_.width < 0 || options_.height < 0 || (options_.width == 0) != (options_.height == 0))
    {
        error = "the screen size " + std::to_string(options_.width) + "x" + std::to_string(options_.height) +
                " must be above 0 in both directions";
        return false;
    }
    if (options_.width == 0)
        std::tie(options_.width, options_.height) = DefaultScreenSize();
    for (const auto& [frame, path] : options_.screenshots)
        if (frame < 1 || path.empty())
        {
            error = "a screenshot needs a frame number of 1 or more and a file (got " + std::to_string(frame) + ":" +
                    path + ")";
            return false;
        }

    firstPixelWidth_ = firstPixelHeight_ = 0;
    PlatformState::SetSafeArea(ScreenRect{});
    if (!OpenStorage(error) || !OpenDevice(error))
    {
        Close();
        return false;
    }
    if (options_.safeArea)
    {
        const ScreenRect& area = *options_.safeArea;
        if (area.x + area.width > static_cast<float>(firstPixelWidth_) + 0.5f ||
            area.y + area.height > static_cast<float>(firstPixelHeight_) + 0.5f)
        {
            error = "the safe area " + AreaText(area) + " does not fit the screen of " +
                    std::to_string(firstPixelWidth_) + "x" + std::to_string(firstPixelHeight_) + " pixels";
            Close();
            return false;
        }
    }
    open_ = true;
    if (HapticDevice* vibration = Vibration())
        HapticsSetup::Install(vibration);
    return true;
}

std::unique_ptr<SoundDevice> Platform::OpenSound(int, std::string& error)
{
    error.clear();
    return nullptr;
}

bool Platform::OpenStorage(std::string& error)
{
    std::string folder = options_.dataDir;
    if (folder.empty())
    {
        folder = DefaultDataFolder(error);
        if (folder.empty())
            return false;
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!PrepareDataFolder(folder, error))
        return false;
    // A run killed while it saved leaves its temporary file behind; nothing else removes it.
    AtomicFile::RemoveStaleTemporaries(folder);
    DeviceStorageSetup::SetPersistentDataPath(folder);
    preferences_ = std::make_unique<FilePreferenceStore>(Path::Combine(folder, FilePreferenceStore::DefaultFileName));
    preferences_->Load();
    DeviceStorageSetup::SetPreferences(preferences_.get());
    return true;
}

void Platform::CloseStorage()
{
    if (!preferences_)
        return;
    preferences_->SaveIfChanged();
    if (&DeviceStorage::Preferences() == preferences_.get())
        DeviceStorageSetup::SetPreferences(nullptr);
    preferences_.reset();
}

void Platform::Close()
{
    if (HapticDevice* installed = HapticsSetup::Installed(); installed && installed == Vibration())
        HapticsSetup::Install(nullptr);
    CloseDevice();
    PlatformState::SetSafeArea(ScreenRect{});
    CloseStorage();
    open_ = false;
}

// ---- the screen --------------------------------------------------------------------------------

void Platform::SetScreenSize(int pixelWidth, int pixelHeight)
{
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return; // minimised: the game keeps the last size
    if (firstPixelWidth_ == 0)
    {
        firstPixelWidth_ = pixelWidth;
        firstPixelHeight_ = pixelHeight;
    }
    PlatformState::SetScreenSize(pixelWidth, pixelHeight);
    if (options_.safeArea)
    {
        float sx = static_cast<float>(pixelWidth) / static_cast<float>(firstPixelWidth_);
        float sy = static_cast<float>(pixelHeight) / static_cast<float>(firstPixelHeight_);
        const ScreenRect& area = *options_.safeArea;
        PlatformState::SetSafeArea(ScreenRect{area.x * sx, area.y * sy, area.width * sx, area.height * sy});
    }
}

std::pair<int, int> Platform::ScreenSize() const
{
    return {Screen::Width(), Screen::Height()};
}

// ---- a run -------------------------------------------------------------------------------------

void Platform::BeginRun(const PlatformRun& run)
{
    if (running_)
        EndRun();
    run_ = run;
    running_ = true;
    runFailed_ = false;
    frame_ = 0;
    nextShot_ = 0;
    shots_ = options_.screenshots;
    std::stable_sort(shots_.begin(), shots_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    runStart_ = std::chrono::steady_clock::now();
    runStartTime_ = run_.world ? run_.world->GetClock().unscaledTime : 0.0;
    if (run_.world)
    {
        run_.world->platform = this;
        run_.world->renderer = FrameRenderer();
    }
    // A run starts from where the device stands (or the run says it stands), without telling
    // the world (nothing changed for it); an earlier run ended paused.
    paused_ = run_.startsInBackground.value_or(DeviceInBackground());
    backgroundChanges_.clear();
    PlatformState::SetPaused(paused_);
}

bool Platform::RunIsOver() const
{
    if (!running_ || !run_.world || PlatformState::QuitRequested() || DeviceClosed())
        return true;
    if (options_.maxFrames >= 0 && frame_ >= options_.maxFrames)
        return true;
    return options_.maxSeconds >= 0 && RunSeconds() >= options_.maxSeconds - 1e-9;
}

bool Platform::RunOneFrame()
{
    if (!running_ || !run_.world)
        return false;
    frameSeconds_ = NextFrameSeconds();
    if (run_.frameTimes)
        frameSeconds_ = run_.frameTimes->FrameSeconds(frame_ + 1, frameSeconds_);
    run_.world->RunFrame(frameSeconds_);
    ++frame_;
    TakeScreenshotsDue();
    PresentFrame(frame_);
    if (run_.afterFrame)
        run_.afterFrame(frame_);
    return !RunIsOver();
}

void Platform::PollEvents()
{
    PointerFeed feed;
    if (run_.world)
    {
        feed.frame = run_.world->GetClock().frameCount + 1;
        feed.time = run_.world->GetClock().unscaledTime;
    }
    feed.frameSeconds = frameSeconds_;
    PollDevice(feed.pointer);
    std::tie(feed.screenWidth, feed.screenHeight) = ScreenSize();
    // The pause changes since the last frame go to the sources; those they add are applied
    // after the last of them. The two lists trade places, so that no frame allocates.
    feed.backgroundChanges.swap(backgroundChanges_);
    const size_t reported = feed.backgroundChanges.size();
    for (PointerSource* source : run_.pointerSources)
        source->Feed(feed);
    if (std::make_pair(feed.screenWidth, feed.screenHeight) != ScreenSize())
        SetScreenSize(feed.screenWidth, feed.screenHeight);
    for (size_t i = reported; i < feed.backgroundChanges.size(); ++i)
        ChangePaused(feed.backgroundChanges[i]);
    backgroundChanges_.swap(feed.backgroundChanges);
    backgroundChanges_.clear();
    PlatformState::SetPointer(feed.pointer);
}

void Platform::ChangePaused(bool paused)
{
    if (paused == paused_)
        return;
    paused_ = paused;
    backgroundChanges_.push_back(paused);
    PlatformState::SetPaused(paused);
    if (run_.world)
        run_.world->SetPaused(paused);
    if (paused && preferences_)
        preferences_->SaveIfChanged();
}

void Platform::TakeScreenshotsDue()
{
    for (; nextShot_ < shots_.size() && shots_[nextShot_].first <= frame_; ++nextShot_)
    {
        if (shots_[nextShot_].first != frame_)
            continue;
        const std::string& path = shots_[nextShot_].second;
        std::string error;
        if (SaveScreenshot(path, error))
        {
            Debug::Log("Screenshot of frame " + std::to_string(frame_) + " written to " + path);
        }
        else
        {
            Debug::LogError(error);
            NoteRunFailure();
        }
    }
}

bool Platform::SaveScreenshot(const std::string& path, std::string& error)
{
    error = "cannot take the screenshot " + path + ": this platform draws nothing";
    return false;
}

double Platform::RunSeconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart_).count();
}

int Platform::EndRun()
{
    if (!running_)
        return 0;
    if (nextShot_ < shots_.size())
        Debug::LogWarning("The run ended after frame " + std::to_string(frame_) + ", before the screenshot of frame " +
                          std::to_string(shots_[nextShot_].first) + ".");
    ChangePaused(true);
    if (preferences_)
        preferences_->SaveIfChanged();
    if (World* world = run_.world)
    {
        if (world->platform == this)
            world->platform = nullptr;
        if (world->renderer == FrameRenderer())
            world->renderer = nullptr;
    }
    run_ = PlatformRun{};
    running_ = false;
    return runFailed_ ? 1 : 0;
}

int Platform::Run(const PlatformRun& run)
{
    if (!open_)
    {
        Debug::LogError("The platform cannot run: it is not open.");
        return 1;
    }
    BeginRun(run);
    while (!RunIsOver())
        if (RunOneFrame())
            WaitForNextFrame();
    return EndRun();
}
} // namespace Engine
