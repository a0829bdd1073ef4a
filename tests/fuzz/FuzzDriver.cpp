// The fuzz targets' own main where the compiler offers no libFuzzer (g++): runs the target once on
// each file given, and on each file of each folder given, as `<target> -runs=0 <folder>` runs it
// under libFuzzer. Options (arguments that begin with '-') are libFuzzer's and are ignored.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{
void RunOn(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
} // namespace

int main(int argc, char** argv)
{
    int inputs = 0;
    for (int i = 1; i < argc; ++i)
    {
        std::string argument = argv[i];
        if (argument.starts_with("-"))
            continue;
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(argument))
        {
            for (const auto& entry : std::filesystem::directory_iterator(argument))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
        }
        else
            files.emplace_back(argument);
        for (const auto& file : files)
        {
            RunOn(file);
            ++inputs;
        }
    }
    std::printf("ran %d inputs\n", inputs);
    return 0;
}
