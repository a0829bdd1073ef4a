// What the tools that make generated content share (make-sprites, make-sounds): their command
// line, "[--check] PATH...", and keeping each file they make, which with --check means comparing
// it with the stored file instead of writing it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Tools
{
struct GeneratorArguments
{
    bool check = false;
    std::vector<std::string> paths;
};

// Reads the arguments after the program's name: an optional --check, then up to `maxPaths`
// paths. False (with the usage printed) for anything else.
inline bool ReadGeneratorArguments(int argc, char** argv, size_t maxPaths, const char* usage, GeneratorArguments& out)
{
    out.paths.assign(argv + 1, argv + argc);
    out.check = !out.paths.empty() && out.paths.front() == "--check";
    if (out.check)
        out.paths.erase(out.paths.begin());
    if (out.paths.size() > maxPaths || (!out.paths.empty() && out.paths.front().starts_with("-")))
    {
        std::fprintf(stderr, "usage: %s\n", usage);
        return false;
    }
    return true;
}

// The bytes of `file`; none when it cannot be read.
inline std::vector<uint8_t> ReadBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return in ? std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}) : std::vector<uint8_t>{};
}

// How keeping a made file went.
enum class Kept
{
    Written,   // written (and its path printed)
    Unchanged, // checked: the stored file is what was made
    Differs,   // checked: the stored file differs (reported)
    Failed,    // it could not be written (reported)
};

// Writes `bytes` to `file` or, with `check`, compares them with the stored file. `tool` names the
// reports; `remedy` says how to make the stored file again.
inline Kept KeepGenerated(const char* tool, bool check, const std::string& file, const std::vector<uint8_t>& bytes,
                          const std::string& remedy)
{
    if (check)
    {
        if (ReadBytes(file) == bytes)
            return Kept::Unchanged;
        std::fprintf(stderr, "%s: %s differs from what %s (run %s)\n", tool, file.c_str(), remedy.c_str(), tool);
        return Kept::Differs;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
    {
        std::fprintf(stderr, "%s: cannot write %s (does the folder exist?)\n", tool, file.c_str());
        return Kept::Failed;
    }
    std::printf("%s\n", file.c_str());
    return Kept::Written;
}
} // namespace Tools
