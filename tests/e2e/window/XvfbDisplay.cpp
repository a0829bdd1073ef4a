// Xvfb for tests: it picks a free display itself and writes the number to a pipe once ready.
#include "XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace Breakwall::Testing
{
// Runs Xvfb as a child process and hands out the name of its display. Start forks, the child
// becomes Xvfb holding the write end of a pipe, and the parent reads the display number from the
// read end. Stop ends and reaps that child. The two share pid_ and name_, and a non-empty name_
// means that the last Start succeeded, which is how SharedDisplay tells success from failure.
XvfbDisplay::~XvfbDisplay()
{
    Stop();
}

bool XvfbDisplay::Start(std::string& error)
{
    Stop();
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
    {
        error = std::string("cannot make a pipe for Xvfb: ") + std::strerror(errno);
        return false;
    }
    pid_ = fork();
    if (pid_ < 0)
    {
        error = std::string("cannot start Xvfb: ") + std::strerror(errno);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return false;
    }
    if (pid_ == 0)
    {
        close(pipeEnds[0]);
        // The server ends with the test program, even when that one crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0)
        {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        // A descriptor made by pipe stays open across exec, so the server can be given its number
        // as text.
        std::string fd = std::to_string(pipeEnds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and stream buffers copied
        // from the test program, and ending closes the write end, so the parent reads end of file
        // at once instead of waiting out the deadline.
        _exit(127);
    }
    // While the parent held its own copy of the write end, it would never see end of file from a
    // dead child.
    close(pipeEnds[1]);

    // The server writes its display number and a line break once it accepts clients.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Reads byte by byte against one deadline for the whole number: "99" and a line break take
    // three passes and give ":99".
    while (number.empty() || number.back() != '\n')
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait{pipeEnds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            break;
        char c;
        if (read(pipeEnds[0], &c, 1) != 1)
            break;
        number += c;
    }
    close(pipeEnds[0]);
    if (number.empty() || number.back() != '\n')
    {
        error = "Xvfb did not start (is the xvfb package installed?)";
        Stop();
        return false;
    }
    number.pop_back();
    name_ = ":" + number;
    return true;
}

void XvfbDisplay::Stop()
{
    if (pid_ > 0)
    {
        kill(pid_, SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // With WNOHANG, waitpid returns 0 while the child still runs, so both a reaped child and
        // an error end the loop.
        while (waitpid(pid_, &status, WNOHANG) == 0)
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            usleep(10000);
        }
    }
    pid_ = -1;
    name_.clear();
}

XvfbDisplay* SharedDisplay(std::string& error)
{
    static XvfbDisplay display;
    static std::string startError;
    static bool tried = false;
    // A failed start is not tried again: later calls get the stored error at once instead of
    // another wait.
    if (!tried)
    {
        tried = true;
        if (display.Start(startError))
        {
            setenv("DISPLAY", display.Name().c_str(), 1);
            setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        }
    }
    if (display.Name().empty())
    {
        error = startError;
        return nullptr;
    }
    return &display;
}
} // namespace Breakwall::Testing
