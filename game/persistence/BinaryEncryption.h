// The encoding that writes text as hexadecimal digits of its UTF-16 little-endian code units
// (EncryptionType::Binary): "abc" becomes "610062006300". It has no key and no state.
#pragma once

#include "game/persistence/IEncryption.h"

namespace General::SaveLoad
{
class BinaryEncryption final : public IEncryption
{
public:
    // Cannot fail for lines that are well-formed UTF-8.
    Lines& Encod(Lines& input) override;
    // Four uppercase digits per code unit; the empty text stays empty.
    std::string Encod(const std::string& input) override;
    // Stops at the first element that fails: the elements before it stay decoded in `input`,
    // it and the ones after it stay as they were; one warning.
    bool Decode(Lines& input, Lines& output) override;
    // Digits of either case; an odd length or a character that is not a hexadecimal digit fails
    // with one warning. Malformed code units become U+FFFD.
    bool Decode(const std::string& input, std::string& output) override;
};
} // namespace General::SaveLoad
