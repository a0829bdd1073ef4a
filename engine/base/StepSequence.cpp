#include "engine/base/StepSequence.h"

#include <exception>

namespace Engine
{
void StepSequence::Add(Step step)
{
    steps_.push_back(std::move(step));
}

void StepSequence::AddUntilDone(std::function<bool()> part)
{
    Add(PartStep(std::move(part)));
}

StepSequence::Step StepSequence::PartStep(std::function<bool()> part)
{
    return [this, part = std::move(part)](std::string& error)
    {
        try
        {
            if (!part())
                AddNext({PartStep(part)});
            return true;
        }
        catch (const std::exception& failure)
        {
            error = failure.what();
            return false;
        }
    };
}

void StepSequence::AddNext(std::vector<Step> steps)
{
    steps_.insert(steps_.begin(), std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
}

bool StepSequence::RunNext(std::string& error)
{
    if (steps_.empty())
        return true;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (step(error))
        return true;
    steps_.clear();
    return false;
}

bool StepSequence::RunAll(std::string& error)
{
    while (!steps_.empty())
        if (!RunNext(error))
            return false;
    return true;
}
} // namespace Engine
