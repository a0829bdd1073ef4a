// A program run as a child process that can be signalled, waited for and killed: the servers
// and games that the collector's tests, benchmark and load tool start. A child still running
// when its object goes is killed and reaped.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace Collector
{
class ChildProcess
{
public:
    struct Settings
    {
        // Standard output and error go to this file (appended), or stay the parent's when empty.
        std::string outputFile;
        // Runs the child as this user and group (a parent running as root starts a server that
        // refuses root so).
        std::optional<uid_t> user;
        std::optional<gid_t> group;
        // Sent to the child when the parent dies, so that nothing outlives a killed test.
        int deathSignal = 0;
    };

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `arguments[0]` (a path) with the rest as its arguments; false with `error` set.
    bool Start(const std::vector<std::string>& arguments, const Settings& settings, std::string& error);
    bool Start(const std::vector<std::string>& arguments, std::string& error) { return Start(arguments, {}, error); }
    pid_t Pid() const { return pid_; }
    bool Running();
    void Signal(int signal);
    // Waits for the end: the exit status, or 128 + the signal that ended it. With `seconds`,
    // waits no longer and returns -1 when it still runs.
    int Wait(double seconds = -1);
    // SIGKILL and wait.
    void Kill();

private:
    pid_t pid_ = -1;
    int status_ = -1;
};
} // namespace Collector
