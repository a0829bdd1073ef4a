#include "game/analytics/AnalyticsParameterSlots.h"

namespace Varnello
{
void AnalyticsParameterSlots::Clear(Engine::AnalyticsParameters& parameters)
{
    // Last first, so that taking from the back gives the slots in their order again.
    while (!parameters.empty())
    {
        spare_.push_back(std::move(parameters.back()));
        parameters.pop_back();
    }
}

AnalyticsParameterSlots::Entry& AnalyticsParameterSlots::Next(Engine::AnalyticsParameters& parameters,
                                                              std::string_view key)
{
    size_t slot = parameters.size();
    if (spare_.empty())
        parameters.emplace_back();
    else
    {
        parameters.push_back(std::move(spare_.back()));
        spare_.pop_back();
    }
    if (parked_.size() <= slot)
        parked_.resize(slot + 1);
    Entry& entry = parameters.back();
    entry.first.assign(key);
    // A text's room waits while the slot holds a number.
    if (auto* text = std::get_if<std::string>(&entry.second))
        parked_[slot] = std::move(*text);
    return entry;
}

void AnalyticsParameterSlots::Add(Engine::AnalyticsParameters& parameters, std::string_view key, int32_t value)
{
    Next(parameters, key).second = value;
}

void AnalyticsParameterSlots::Add(Engine::AnalyticsParameters& parameters, std::string_view key, double value)
{
    Next(parameters, key).second = value;
}

void AnalyticsParameterSlots::Add(Engine::AnalyticsParameters& parameters, std::string_view key, std::string_view text)
{
    size_t slot = parameters.size();
    Entry& entry = Next(parameters, key);
    std::string room = std::move(parked_[slot]);
    room.assign(text);
    entry.second = std::move(room);
}

void AnalyticsParameterSlots::Clear(std::vector<Engine::AnalyticsTextParameter>& parameters)
{
    while (!parameters.empty())
    {
        spareTexts_.push_back(std::move(parameters.back()));
        parameters.pop_back();
    }
}

void AnalyticsParameterSlots::Add(std::vector<Engine::AnalyticsTextParameter>& parameters, std::string_view name,
                                  const Engine::AnalyticsValue& value)
{
    if (spareTexts_.empty())
        parameters.emplace_back();
    else
    {
        parameters.push_back(std::move(spareTexts_.back()));
        spareTexts_.pop_back();
    }
    parameters.back().name.assign(name);
    Engine::AssignAnalyticsText(value, parameters.back().value);
}
} // namespace Varnello
