// Work made of steps run in order, each of which may fail with a message. A caller that can run
// it all at once does (RunAll); one that must hand control back between steps (the browser's
// page, which would otherwise stall while a long start-up runs) runs one step at a time.
//
//     StepSequence steps;
//     steps.Add([&](std::string& error) { return OpenTheDevice(error); });
//     if (!steps.RunAll(error)) ...                 // or: while (!steps.Done()) steps.RunNext(error)
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace Engine
{
class StepSequence
{
public:
    // A step: false with `error` set when it failed, which ends the sequence.
    using Step = std::function<bool(std::string& error)>;

    // A step after every step there is.
    void Add(Step step);
    // Work done in parts: `part` runs once a step until it says it is done (true); a part that
    // throws fails its step with the exception's message.
    void AddUntilDone(std::function<bool()> part);
    // Steps to run before any other step still to come, in their order (a step adds the work it
    // found to be needed this way).
    void AddNext(std::vector<Step> steps);

    bool Done() const { return steps_.empty(); }
    // Runs the next step; false with `error` when it failed (the steps after it are dropped).
    bool RunNext(std::string& error);
    // Runs every step still to come; false with `error` at the first that failed.
    bool RunAll(std::string& error);

private:
    // A step that does `part` and, when it is not done, comes again next.
    Step PartStep(std::function<bool()> part);

    std::deque<Step> steps_;
};
} // namespace Engine
