// CurrentStackTrace where the C library can walk the stack (glibc's backtrace): frames named by
// their demangled symbols.
#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>

#include "engine/base/Log.h"

namespace Engine
{
std::string CurrentStackTrace(int skipFrames)
{
    void* frames[48];
    int count = backtrace(frames, 48);
    char** symbols = backtrace_symbols(frames, count);
    std::string trace;
    for (int i = skipFrames; i < count && symbols; ++i)
    {
        std::string line = symbols[i];
        // "binary(mangled+0x12) [0x...]": demangle the part between '(' and '+'.
        size_t open = line.find('(');
        size_t plus = line.find('+', open);
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1)
        {
            std::string mangled = line.substr(open + 1, plus - open - 1);
            int status = 0;
            char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
            if (status == 0 && demangled)
                line = demangled;
            else
                line = mangled;
            std::free(demangled);
        }
        trace += line;
        trace += '\n';
    }
    std::free(symbols);
    return trace;
}
} // namespace Engine
