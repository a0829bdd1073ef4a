// CurrentStackTrace in the browser: the page's own stack (JavaScript and WebAssembly frames,
// named by the functions' C++ names), one frame a line, innermost first.
#include <emscripten/emscripten.h>

#include <vector>

#include "engine/base/Log.h"

namespace Engine
{
std::string CurrentStackTrace(int skipFrames)
{
    const int flags = EM_LOG_C_STACK | EM_LOG_DEMANGLE | EM_LOG_NO_PATHS;
    int size = emscripten_get_callstack(flags, nullptr, 0);
    if (size <= 0)
        return {};
    std::vector<char> text(static_cast<size_t>(size) + 1);
    emscripten_get_callstack(flags, text.data(), size);
    std::string all(text.data());
    // The first line names the error that carried the stack, the next this function's own frame.
    std::string trace;
    int line = 0;
    size_t start = 0;
    while (start < all.size())
    {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        if (line > skipFrames)
        {
            std::string frame = all.substr(start, end - start);
            size_t first = frame.find_first_not_of(' ');
            if (first != std::string::npos)
                trace += frame.substr(first) + '\n';
        }
        ++line;
        start = end + 1;
    }
    return trace;
}
} // namespace Engine
