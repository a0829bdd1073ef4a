#include "collector/ChildProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace Collector
{
ChildProcess::~ChildProcess()
{
    Kill();
}

bool ChildProcess::Start(const std::vector<std::string>& arguments, const Settings& settings, std::string& error)
{
    if (arguments.empty())
    {
        error = "no program to start";
        return false;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int output = -1;
    if (!settings.outputFile.empty())
    {
        output = ::open(settings.outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (output < 0)
        {
            error = "cannot write " + settings.outputFile + ": " + std::strerror(errno);
            return false;
        }
    }
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid < 0)
    {
        error = std::string("cannot start a process: ") + std::strerror(errno);
        if (output >= 0)
            ::close(output);
        return false;
    }
    if (pid == 0)
    {
        // The child: only calls that are safe after fork, then the program.
        if (output >= 0)
        {
            ::dup2(output, STDOUT_FILENO);
            ::dup2(output, STDERR_FILENO);
        }
        if (settings.group && (::setgroups(0, nullptr) != 0 || ::setgid(*settings.group) != 0))
            ::_exit(126);
        if (settings.user && ::setuid(*settings.user) != 0)
            ::_exit(126);
        // After the change of user, which clears it.
        if (settings.deathSignal)
        {
            ::prctl(PR_SET_PDEATHSIG, settings.deathSignal);
            if (::getppid() != parent)
                ::_exit(125);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (output >= 0)
        ::close(output);
    pid_ = pid;
    status_ = -1;
    return true;
}

bool ChildProcess::Running()
{
    return pid_ > 0 && Wait(0) < 0;
}

void ChildProcess::Signal(int signal)
{
    if (pid_ > 0)
        ::kill(pid_, signal);
}

int ChildProcess::Wait(double seconds)
{
    if (pid_ <= 0)
        return status_;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, seconds));
    for (;;)
    {
        int status = 0;
        pid_t done = ::waitpid(pid_, &status, seconds < 0 ? 0 : WNOHANG);
        if (done == pid_)
        {
            pid_ = -1;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_;
        }
        if (done < 0 && errno != EINTR)
        {
            pid_ = -1;
            return status_;
        }
        if (seconds >= 0 && std::chrono::steady_clock::now() >= until)
            return -1;
        if (seconds >= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void ChildProcess::Kill()
{
    if (pid_ <= 0)
        return;
    Signal(SIGKILL);
    Wait();
}
} // namespace Collector
