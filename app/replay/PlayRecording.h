// A recorded play: everything a run's course depends on, so that a replay is the same play frame
// for frame. Kept as JSON lines (the README describes them for people who read or write them):
//
//   {"recording":"breakwall","version":2,"seed":7,"progress":2,"screen":[1080,1920],"paused":false,
//    "preferences":{"Settings.Sound":"0"}}
//   {"content":{"Scenes/Game.json":"8c1f0a6e2b9d4471", ...}}
//   {"frame":1,"dt":0.01666666753590107,"x":540,"y":480,"held":false,"touches":0,"check":"..."}
//   {"frame":2,"dt":0.017, ..., "pause":[true]}
//
// The first line is the start: the engine's random seed, the progress index the first level was
// made from, the screen in pixels (and "safeArea" [x,y,w,h] when a notch was simulated),
// whether the application started in the background and the preference store as the run found
// it (the player's switches). "content" lines name each file the run
// read with a hash of its bytes, as it read them. Then one line a frame, from frame 1 without a
// gap: its real seconds, the pointer the game read (pixels, origin bottom-left; "fingers"
// [[id, x, y], ...] the other fingers beside the primary one, and "right", "middle" and the back
// key "back", only when there are some or they are held), "screen" when the screen changed before it, "pause" the
// application's moves to the background (true) and back (false) before it, and "check", a checksum of every placement
// and the clock as the frame found the world, by which a replay sees where it departs.
//
// What the record leaves out cannot change the course: the engine's random generator, the
// frame's time and the pointer decide it (the mixer's own pitch variation and the analytics
// service's background start play no part in it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"

namespace Breakwall
{
// One frame as the game read it.
struct RecordedFrame
{
    float seconds = 0; // real seconds of the frame
    Engine::PointerState pointer;
    // The screen in pixels when it changed before this frame.
    std::optional<std::pair<int, int>> screen;
    std::vector<bool> backgroundChanges;
    std::optional<uint64_t> check; // of the world as the frame found it
};

struct PlayRecording
{
    // The version written. Version 1 was recorded while a seconds wait lasted whole frames
    // (the rest of the frame in which it fell due was lost); from version 2 a wait keeps it. A
    // version 1 recording is still read, and its replay departs where a wait ended inside a
    // frame.
    static constexpr int Version = 2;
    static constexpr int OldestVersion = 1;
    // The version this recording was made with.
    int version = Version;

    // ---- the start
    uint64_t seed = 0;
    int32_t progress = 0;
    int screenWidth = 0; // pixels
    int screenHeight = 0;
    std::optional<Engine::ScreenRect> safeArea;
    bool startsPaused = false;
    std::vector<std::pair<std::string, std::string>> preferences; // key, value

    // ---- what the run read: (file relative to the content folder, FileHash of it)
    std::vector<std::pair<std::string, std::string>> content;

    // ---- the frames; frames[0] is frame 1
    std::vector<RecordedFrame> frames;

    // Reads a recording; false with a message naming the file and line of what is wrong.
    bool Load(const std::string& file, std::string& error);
    bool Parse(const std::string& text, const std::string& file, std::string& error);
};

// ---- the lines, as Parse reads them back (each without its line break)
std::string StartLine(const PlayRecording& recording);
std::string ContentLine(const std::vector<std::pair<std::string, std::string>>& files);
std::string FrameLine(int64_t frame, const RecordedFrame& recorded);

// The hash of a file's bytes as content lines hold it (16 hex digits), or empty when the file
// cannot be read.
std::string FileHash(const std::string& file);
} // namespace Breakwall
