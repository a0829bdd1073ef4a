// One preference entry of the key-value strategy's field-by-field mode.
#pragma once

#include <string>

namespace General::SaveLoad
{
struct KeyValueData
{
    KeyValueData(std::string kay, std::string value) : kay(std::move(kay)), value(std::move(value)) {}

    std::string kay;   // the preference key
    std::string value; // the field's text form when saving; empty when loading
};
} // namespace General::SaveLoad
