// The interface of a text encoding: what a record's text passes through before it is stored
// and after it is read. The operations keep the names and the order the library's callers know.
#pragma once

#include <string>
#include <vector>

namespace General::SaveLoad
{
using Lines = std::vector<std::string>;

class IEncryption
{
public:
    virtual ~IEncryption() = default;

    // Encodes every element of `input` in place and returns `input` itself.
    virtual Lines& Encod(Lines& input) = 0;
    // The encoded form of one text. Throws Internal::UnrepresentableText when the encoding cannot
    // represent the text (it is not well-formed UTF-8).
    virtual std::string Encod(const std::string& input) = 0;
    // Decodes every element of `input` in place; `output` = the decoded lines and true, or an
    // empty array and false. `output` may be the same variable as `input`.
    virtual bool Decode(Lines& input, Lines& output) = 0;
    // `output` = the decoded text and true, or the empty text and false. Never throws; a failure
    // is logged as a warning.
    virtual bool Decode(const std::string& input, std::string& output) = 0;
};
} // namespace General::SaveLoad
