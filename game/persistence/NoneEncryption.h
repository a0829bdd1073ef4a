// The encoding that leaves text as it is (EncryptionType::None).
#pragma once

#include "game/persistence/IEncryption.h"

namespace General::SaveLoad
{
class NoneEncryption final : public IEncryption
{
public:
    Lines& Encod(Lines& input) override { return input; }
    std::string Encod(const std::string& input) override { return input; }
    bool Decode(Lines& input, Lines& output) override
    {
        if (&output != &input)
            output = input;
        return true;
    }
    bool Decode(const std::string& input, std::string& output) override
    {
        if (&output != &input)
            output = input;
        return true;
    }
};
} // namespace General::SaveLoad
