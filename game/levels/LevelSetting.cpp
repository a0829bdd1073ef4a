#include "game/levels/LevelSetting.h"

#include <fmt/format.h>

namespace Varnello
{
void LevelSetting::Reflect(Engine::TypeBuilder<LevelSetting>& b)
{
    using Engine::Range;
    b.Name("Varnello.LevelSetting")
        .Base<Engine::Asset>()
        .Field("skyColor", &LevelSetting::skyColor, Range{0, 1})
        .Field("fogColor", &LevelSetting::fogColor, Range{0, 1})
        .Field("fogStart", &LevelSetting::fogStart, Range{0, 10000})
        .Field("fogEnd", &LevelSetting::fogEnd, Range{0, 10000})
        .Field("sunColor", &LevelSetting::sunColor, Range{0, 1})
        .Field("sunIntensity", &LevelSetting::sunIntensity, Range{0, 10})
        .Field("sunRotation", &LevelSetting::sunRotation, Range{-360, 360})
        .Field("ambientColor", &LevelSetting::ambientColor, Range{0, 1})
        .Field("shadowStrength", &LevelSetting::shadowStrength, Range{0, 1})
        .Field("groundColor", &LevelSetting::groundColor, Range{0, 1})
        .Field("roadColor", &LevelSetting::roadColor, Range{0, 1})
        .Field("roadEdgeColor", &LevelSetting::roadEdgeColor, Range{0, 1})
        .Field("roadLaneColor", &LevelSetting::roadLaneColor, Range{0, 1})
        .Field("roadSideColor", &LevelSetting::roadSideColor, Range{0, 1})
        .Field("dressing", &LevelSetting::dressing);
}

void LevelSetting::AfterLoad(Engine::LoadContext& context)
{
    if (fogEnd <= fogStart)
        context.Fail("/fields/fogEnd",
                     fmt::format("the fog ends at {} but starts at {}: it must end farther away", fogEnd, fogStart));
    for (size_t i = 0; i < dressing.size(); ++i)
    {
        const DressingRow& row = dressing[i];
        std::string at = fmt::format("/fields/dressing/{}", i);
        if (row.prefabs.empty())
            context.Fail(at + "/prefabs", "a row of dressing needs at least one template to copy");
        for (size_t j = 0; j < row.prefabs.size(); ++j)
            if (!row.prefabs[j])
                context.Fail(fmt::format("{}/prefabs/{}", at, j), "a row of dressing has no template here");
        if (row.offsets.empty())
            context.Fail(at + "/offsets",
                         "a row of dressing needs at least one sideways offset ([-6, 6] for both sides)");
    }
}
} // namespace Varnello
