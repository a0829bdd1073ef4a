#include "engine/analytics/AnalyticsIdSource.h"

namespace Engine
{
AnalyticsIdSource::AnalyticsIdSource()
{
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    generator_.seed(seed);
}

AnalyticsIdSource::Id AnalyticsIdSource::Next()
{
    constexpr char Digits[] = "0123456789abcdef";
    Id id;
    for (size_t half = 0; half < 2; ++half)
    {
        uint64_t bits = generator_();
        for (size_t i = 0; i < 16; ++i, bits >>= 4)
            id[half * 16 + i] = Digits[bits & 15];
    }
    return id;
}

std::string AnalyticsIdSource::NextText()
{
    Id id = Next();
    return std::string(id.data(), id.size());
}
} // namespace Engine
