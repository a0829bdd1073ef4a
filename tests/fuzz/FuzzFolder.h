// What every fuzz target stands on: a scratch folder of its own for the files it reads, made once
// per process and removed at its end, and the log kept off the console (a fuzzer runs its target
// millions of times; warnings about damaged input are expected, not findings).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "tests/support/TempFolder.h"

namespace Fuzz
{
class FuzzFolder : public TestSupport::TempFolder
{
public:
    explicit FuzzFolder(const std::string& name) : TempFolder(name) { Engine::Debug::SetConsoleOutput(false); }

    // Writes `bytes` as the whole file `name` in the folder and returns its path.
    std::string Write(const std::string& name, std::string_view bytes) const
    {
        std::string file = (path / name).string();
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }
};

inline std::string_view Bytes(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// A property of the reader that does not hold: a finding, reported as a crash so that the fuzzer
// keeps the input.
[[noreturn]] inline void Broken(const char* what)
{
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
}
} // namespace Fuzz
