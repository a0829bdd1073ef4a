// A virtual X display for tests that open real windows: starts Xvfb on a free display number,
// waits until it takes connections and stops it again.
#pragma once

#include <string>
#include <sys/types.h>

namespace Breakwall::Testing
{
class XvfbDisplay
{
public:
    XvfbDisplay() = default;
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // Starts the server with one screen of 1280 x 1024 x 24. False with `error` set when Xvfb is
    // missing or does not come up within a few seconds.
    bool Start(std::string& error);
    void Stop();
    // ":N", for DISPLAY.
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// One display for the whole test program, started on first use and stopped when it exits;
// also points DISPLAY at it and asks for Mesa's software OpenGL. Null with `error` set when it
// cannot start.
XvfbDisplay* SharedDisplay(std::string& error);
} // namespace Breakwall::Testing
