// Refilling the parameter lists of one event after another without giving their room back: an
// emptied list's entries wait here with their texts' room, and each slot keeps the room of its
// last text while it holds a number, so that an event allocates nothing once every kind of event
// has been built once (a wall's name is longer than a short text holds in place).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/AnalyticsServices.h"

namespace Varnello
{
class AnalyticsParameterSlots
{
public:
    // Empties `parameters`, keeping its entries for the Adds that follow.
    void Clear(Engine::AnalyticsParameters& parameters);
    void Add(Engine::AnalyticsParameters& parameters, std::string_view key, int32_t value);
    void Add(Engine::AnalyticsParameters& parameters, std::string_view key, double value);
    void Add(Engine::AnalyticsParameters& parameters, std::string_view key, std::string_view text);

    // The same for the first service's texts.
    void Clear(std::vector<Engine::AnalyticsTextParameter>& parameters);
    void Add(std::vector<Engine::AnalyticsTextParameter>& parameters, std::string_view name,
             const Engine::AnalyticsValue& value);

private:
    using Entry = std::pair<std::string, Engine::AnalyticsValue>;
    // The next entry for slot `parameters.size()`, its key set and its text room parked.
    Entry& Next(Engine::AnalyticsParameters& parameters, std::string_view key);

    std::vector<Entry> spare_;
    std::vector<std::string> parked_; // by slot: the room of a text while the slot holds a number
    std::vector<Engine::AnalyticsTextParameter> spareTexts_;
};
} // namespace Varnello
