#include "engine/ui/UIDraw.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontAtlasBuilder.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SystemFonts.h"
#include "engine/ui/UIDropdown.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIInteractable.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UIToggle.h"
#include "engine/ui/WorldLabel.h"

namespace Engine
{
namespace
{
using detail::UILayout;

// ---- fonts --------------------------------------------------------------------------------

// The atlas sizes in ImGui units; a text takes the smallest that is not smaller than it (or the
// largest), so glyphs are mostly drawn shrunk, which keeps them sharp.
constexpr float AtlasSizes[] = {20.0f, 40.0f, 80.0f};
constexpr size_t AtlasCount = std::size(AtlasSizes);

struct FontTable
{
    ImFont* regular[AtlasCount] = {};
    ImFont* bold[AtlasCount] = {};
    std::unique_ptr<FontAtlasBuilder> builder; // while the atlas is built
    // The fonts added so far, a family's sizes one after another, and the family being added.
    size_t fontsAdded = 0;
    struct Family
    {
        std::string file;
        void* data = nullptr;
        int size = 0;
    } family;
};
// The families: regular, then bold.
constexpr const char* FamilyFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
constexpr size_t FontCount = std::size(FamilyFiles) * AtlasCount;

// Adds `fileName` at atlas size `sizeIndex` into `slots`, reading the file first for the first
// size; false when the family cannot be had (not installed, or not a font), with an error for a
// file that is no font.
bool AddFamilySize(FontTable& table, const std::string& fileName, ImFont* (&slots)[AtlasCount], size_t sizeIndex)
{
    FontTable::Family& family = table.family;
    if (sizeIndex == 0)
    {
        family = FontTable::Family{FindSystemFontFile(fileName)};
        if (family.file.empty())
            return false;
        std::vector<char> bytes = ReadTrueTypeFile(family.file);
        if (bytes.empty())
        {
            Debug::LogError(family.file + ": not a TrueType font file that can be read.");
            return false;
        }
        if (!table.builder)
            table.builder = std::make_unique<FontAtlasBuilder>(*ImGui::GetIO().Fonts);
        // One copy of the data for every size: the atlas owns it through the first size and frees it.
        family.data = ImGui::MemAlloc(bytes.size());
        family.size = static_cast<int>(bytes.size());
        std::memcpy(family.data, bytes.data(), bytes.size());
    }
    char name[64];
    std::snprintf(name, sizeof name, "%s %.0f", fileName.c_str(), AtlasSizes[sizeIndex]);
    slots[sizeIndex] = table.builder->AddFont(family.data, family.size, sizeIndex == 0, AtlasSizes[sizeIndex],
                                              AtlasSizes[sizeIndex] < 40.0f ? 2 : 1, name);
    if (slots[sizeIndex])
        return true;
    if (sizeIndex == 0)
        ImGui::MemFree(family.data);
    Debug::LogError(family.file + ": not a TrueType font file that can be read.");
    return false;
}

ImFont* PickFont(const FontTable& table, bool bold, float size)
{
    ImFont* const* family = bold && table.bold[0] ? table.bold : table.regular;
    for (size_t i = 0; i < AtlasCount; ++i)
        if (AtlasSizes[i] >= size && family[i])
            return family[i];
    if (family[AtlasCount - 1])
        return family[AtlasCount - 1];
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    return atlas->Fonts.empty() ? nullptr : atlas->Fonts[0];
}

// ---- primitives ---------------------------------------------------------------------------

struct PlacedLabel
{
    const WorldLabel* label;
    WorldLabel::Placement placement;
};

// What a frame's drawing reuses from frame to frame, so that it allocates nothing once warm.
struct Scratch
{
    std::vector<ImVec2> points; // a polygon being filled
    std::vector<WorldLabel*> labels;
    std::vector<PlacedLabel> placed;
    std::vector<Canvas*> canvases;
};

// One frame's drawing: where it goes, with what, and how screen pixels (origin bottom-left) map
// to ImGui's display units (origin top-left).
struct Frame
{
    const FontTable& fonts;
    UIRenderer& renderer; // the sprites' textures
    Scratch& scratch;
    ImDrawList* list = nullptr;
    float unitsPerPixelX = 1;
    float unitsPerPixelY = 1;
    float screenHeight = 0;

    ImVec2 ToDisplay(Vector2 pixel) const
    {
        return ImVec2(pixel.x * unitsPerPixelX, (screenHeight - pixel.y) * unitsPerPixelY);
    }
};

ImU32 ToColor(Color color)
{
    color = glm::clamp(color, Color(0), Color(1));
    return ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a));
}

// Fills the convex polygon in the frame's scratch points, in whichever winding it came: ImGui's anti-aliased
// fill needs its points clockwise on the display, and a mirrored rect turns them round.
void FillScratch(const Frame& frame, ImU32 color)
{
    std::vector<ImVec2>& points = frame.scratch.points;
    float area = 0;
    for (size_t i = 0, n = points.size(); i < n; ++i)
    {
        const ImVec2& a = points[i];
        const ImVec2& b = points[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0)
        std::reverse(points.begin(), points.end());
    frame.list->AddConvexPolyFilled(points.data(), static_cast<int>(points.size()), color);
}

// A rectangle given in the local units of `layout`, with corners rounded by `radius` units.
void FillRect(const Frame& frame, const UILayout& layout, Vector2 min, Vector2 size, float radius, ImU32 color)
{
    if (size.x <= 0 || size.y <= 0 || (color & IM_COL32_A_MASK) == 0)
        return;
    std::vector<ImVec2>& points = frame.scratch.points;
    points.clear();
    Vector2 max = min + size;
    radius = std::min(radius, std::min(size.x, size.y) * 0.5f);
    if (radius <= 0)
    {
        for (Vector2 corner : {Vector2(min.x, max.y), Vector2(max.x, max.y), Vector2(max.x, min.y), min})
            points.push_back(frame.ToDisplay(layout.ToScreen(corner)));
    }
    else
    {
        float pixelRadius = radius * std::max(layout.PixelScale().y, layout.PixelScale().x);
        int segments = std::clamp(static_cast<int>(pixelRadius * 0.5f), 2, 16);
        const Vector2 centres[4] = {{min.x + radius, max.y - radius},
                                    {max.x - radius, max.y - radius},
                                    {max.x - radius, min.y + radius},
                                    {min.x + radius, min.y + radius}};
        for (int corner = 0; corner < 4; ++corner)
        {
            float from = Math::Pi * (1.0f - 0.5f * static_cast<float>(corner)); // 180°, 90°, 0°, −90°
            for (int step = 0; step <= segments; ++step)
            {
                float angle = from - 0.5f * Math::Pi * static_cast<float>(step) / static_cast<float>(segments);
                Vector2 point = centres[corner] + radius * Vector2(std::cos(angle), std::sin(angle));
                points.push_back(frame.ToDisplay(layout.ToScreen(point)));
            }
        }
    }
    FillScratch(frame, color);
}

void FillPolygon(const Frame& frame, const UILayout& layout, std::initializer_list<Vector2> corners, ImU32 color)
{
    std::vector<ImVec2>& points = frame.scratch.points;
    points.clear();
    for (Vector2 corner : corners)
        points.push_back(frame.ToDisplay(layout.ToScreen(corner)));
    FillScratch(frame, color);
}

bool AxisAligned(const UILayout& layout)
{
    const Matrix4& m = layout.toScreen;
    return std::abs(m[0][1]) < 1e-6f && std::abs(m[1][0]) < 1e-6f && m[0][0] > 0 && m[1][1] > 0;
}

const char* NextCharacter(const char* text, const char* end)
{
    ++text;
    while (text < end && (static_cast<unsigned char>(*text) & 0xC0) == 0x80)
        ++text;
    return text;
}

// Calls line(begin, end) for each line of `text`: broken at '\n', and with `wrapWidth` > 0
// between words too.
template <class Line>
void ForEachLine(std::string_view text, const ImFont& font, float scale, float wrapWidth, Line&& line)
{
    const char* cursor = text.data();
    const char* end = cursor + text.size();
    while (true)
    {
        const char* lineEnd = static_cast<const char*>(std::memchr(cursor, '\n', static_cast<size_t>(end - cursor)));
        if (!lineEnd)
            lineEnd = end;
        const char* segment = cursor;
        do
        {
            const char* segmentEnd = lineEnd;
            if (wrapWidth > 0)
            {
                segmentEnd = font.CalcWordWrapPositionA(scale, segment, lineEnd, wrapWidth);
                if (segmentEnd <= segment)
                    segmentEnd = NextCharacter(segment, lineEnd);
            }
            line(segment, segmentEnd);
            segment = segmentEnd;
            if (segment < lineEnd)
                while (segment < lineEnd && (*segment == ' ' || *segment == '\t'))
                    ++segment;
        } while (segment < lineEnd);
        if (lineEnd == end)
            return;
        cursor = lineEnd + 1;
    }
}

// A block of text in the rectangle (local units of `layout`), aligned at `align` (0..1 from the
// left and from the bottom). Glyphs are laid out upright at the rectangle's pixel size and then
// carried through the rect's rotation when it has one.
void DrawText(const Frame& frame, const UILayout& layout, Vector2 rectMin, Vector2 rectSize, std::string_view text,
              float fontSize, Color color, Vector2 align, bool bold, bool wrap)
{
    Vector2 scale = layout.PixelScale();
    float size = fontSize * scale.y * frame.unitsPerPixelY;
    if (text.empty() || size < 1.0f || color.a <= 0 || scale.x <= 0 || scale.y <= 0)
        return;
    ImFont* font = PickFont(frame.fonts, bold, size);
    if (!font)
        return;
    float fontScale = size / font->FontSize;
    float width = rectSize.x * scale.x * frame.unitsPerPixelX;
    float height = rectSize.y * scale.y * frame.unitsPerPixelY;
    float wrapWidth = wrap ? width : 0.0f;

    int lines = 0;
    ForEachLine(text, *font, fontScale, wrapWidth, [&](const char*, const char*) { ++lines; });
    float rectTop = rectMin.y + rectSize.y;
    ImVec2 origin = frame.ToDisplay(layout.ToScreen(Vector2(rectMin.x, rectTop)));
    float y = (1.0f - align.y) * (height - size * static_cast<float>(lines));
    ImU32 packed = ToColor(color);
    ImDrawList* list = frame.list;
    int firstVertex = list->VtxBuffer.Size;
    ForEachLine(text, *font, fontScale, wrapWidth,
                [&](const char* begin, const char* end)
                {
                    float lineWidth = font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end).x;
                    list->AddText(font, size, ImVec2(origin.x + align.x * (width - lineWidth), origin.y + y), packed,
                                  begin, end);
                    y += size;
                });
    if (AxisAligned(layout))
        return;
    // Upright layout → the rect's own axes: display offsets from the corner are pixels along
    // local x and down local y.
    for (int i = firstVertex; i < list->VtxBuffer.Size; ++i)
    {
        ImVec2& position = list->VtxBuffer[i].pos;
        float along = (position.x - origin.x) / (scale.x * frame.unitsPerPixelX);
        float down = (position.y - origin.y) / (scale.y * frame.unitsPerPixelY);
        position = frame.ToDisplay(layout.ToScreen(Vector2(rectMin.x + along, rectTop - down)));
    }
}

// ---- components ---------------------------------------------------------------------------

void DrawImage(const Frame& frame, const UILayout& layout, const UIImage& image, Color tint)
{
    float fill = image.FillAmount();
    Color color = image.GetColor() * tint;
    color.a *= layout.alpha;
    if (fill <= 0 || color.a <= 0)
        return;
    Vector2 min = layout.rectMin;
    Vector2 size(layout.rectSize.x * fill, layout.rectSize.y);
    if (!image.GetSprite())
    {
        FillRect(frame, layout, min, size, image.CornerRadius(), ToColor(color));
        return;
    }
    if (size.x <= 0 || size.y <= 0)
        return;
    Vector2 max = min + size;
    frame.list->AddImageQuad(frame.renderer.SpriteTexture(image.GetSprite()),
                             frame.ToDisplay(layout.ToScreen({min.x, max.y})), frame.ToDisplay(layout.ToScreen(max)),
                             frame.ToDisplay(layout.ToScreen({max.x, min.y})), frame.ToDisplay(layout.ToScreen(min)),
                             ImVec2(0, 0), ImVec2(fill, 0), ImVec2(fill, 1), ImVec2(0, 1), ToColor(color));
}

void DrawUIText(const Frame& frame, const UILayout& layout, const UIText& text)
{
    Color color = text.GetColor();
    color.a *= layout.alpha;
    DrawText(frame, layout, layout.rectMin, layout.rectSize, text.Text(), text.FontSize(), color,
             AlignmentPoint(text.Alignment()), text.Bold(), text.Wrap());
}

void DrawToggle(const Frame& frame, const UILayout& layout, const UIToggle& toggle)
{
    float side = layout.rectSize.y;
    Vector2 box = layout.rectMin;
    Color tint = toggle.CurrentTint();
    Color fill = toggle.BoxColor() * tint;
    fill.a *= layout.alpha;
    FillRect(frame, layout, box, Vector2(side), side * 0.15f, ToColor(fill));
    if (!toggle.IsOn())
        return;
    Color check = toggle.CheckColor() * tint;
    check.a *= layout.alpha;
    const ImVec2 mark[3] = {frame.ToDisplay(layout.ToScreen(box + side * Vector2(0.22f, 0.52f))),
                            frame.ToDisplay(layout.ToScreen(box + side * Vector2(0.42f, 0.30f))),
                            frame.ToDisplay(layout.ToScreen(box + side * Vector2(0.80f, 0.74f)))};
    float thickness = side * 0.12f * layout.PixelScale().y * frame.unitsPerPixelY;
    frame.list->AddPolyline(mark, 3, ToColor(check), ImDrawFlags_None, thickness);
}

void DrawDropdown(const Frame& frame, const UILayout& layout, const UIDropdown& dropdown)
{
    Vector2 min = layout.rectMin;
    Vector2 size = layout.rectSize;
    Color tint = dropdown.CurrentTint();
    Color background = dropdown.GetColor() * tint;
    background.a *= layout.alpha;
    FillRect(frame, layout, min, size, std::min(size.x, size.y) * 0.1f, ToColor(background));

    float padding = dropdown.FontSize() * 0.4f;
    float arrow = dropdown.FontSize() * 0.5f;
    Color textColor = dropdown.TextColor() * tint;
    textColor.a *= layout.alpha;
    Vector2 captionMin(min.x + padding, min.y);
    Vector2 captionSize(std::max(size.x - 3 * padding - arrow, 0.0f), size.y);
    DrawText(frame, layout, captionMin, captionSize, dropdown.CaptionText(), dropdown.FontSize(), textColor,
             AlignmentPoint(TextAlignment::MiddleLeft), false, false);

    // A small triangle at the right, pointing down (up while the list is open).
    float centreX = min.x + size.x - padding - arrow * 0.5f;
    float centreY = min.y + size.y * 0.5f;
    float tip = dropdown.IsOpen() ? arrow * 0.3f : -arrow * 0.3f;
    FillPolygon(frame, layout,
                {Vector2(centreX - arrow * 0.5f, centreY - tip), Vector2(centreX + arrow * 0.5f, centreY - tip),
                 Vector2(centreX, centreY + tip)},
                ToColor(textColor));
}

void DrawDropdownList(const Frame& frame, const UILayout& layout, const UIDropdown& dropdown)
{
    UIDropdown::ListGeometry list = dropdown.ListPlacement(layout);
    float padding = dropdown.FontSize() * 0.4f;
    const auto& options = dropdown.Options();
    for (int slot = 0; slot < list.visible; ++slot)
    {
        int option = list.first + slot;
        if (option < 0 || static_cast<size_t>(option) >= options.size())
            break;
        Vector2 min(list.left, list.top - static_cast<float>(slot + 1) * list.itemHeight);
        Vector2 size(list.width, list.itemHeight);
        Color fill = option == dropdown.Value() ? dropdown.HighlightColor() : dropdown.ListColor();
        fill.a *= layout.alpha;
        FillRect(frame, layout, min, size, 0.0f, ToColor(fill));
        Color textColor = dropdown.TextColor();
        textColor.a *= layout.alpha;
        DrawText(frame, layout, Vector2(min.x + padding, min.y), Vector2(std::max(size.x - 2 * padding, 0.0f), size.y),
                 options[static_cast<size_t>(option)], dropdown.FontSize(), textColor,
                 AlignmentPoint(TextAlignment::MiddleLeft), false, false);
    }
}

// Draws each object's UI components in component order; an open dropdown's list waits until
// the whole canvas is drawn, so that it lies on top.
struct Painter
{
    const Frame& frame;
    const UIDropdown* openDropdown = nullptr;
    UILayout openLayout;

    void operator()(SceneObject& object, const UILayout& layout)
    {
        Color tint(1);
        if (const auto* widget = object.GetComponent<UIInteractable>(); widget && widget->IsActiveAndEnabled())
            tint = widget->CurrentTint();
        for (const auto& owned : object.Components())
        {
            const Component* component = owned.get();
            if (!component->Enabled())
                continue;
            if (const auto* image = dynamic_cast<const UIImage*>(component))
                DrawImage(frame, layout, *image, tint);
            else if (const auto* text = dynamic_cast<const UIText*>(component))
                DrawUIText(frame, layout, *text);
            else if (const auto* toggle = dynamic_cast<const UIToggle*>(component))
                DrawToggle(frame, layout, *toggle);
            else if (const auto* dropdown = dynamic_cast<const UIDropdown*>(component))
            {
                DrawDropdown(frame, layout, *dropdown);
                if (dropdown->IsOpen())
                {
                    openDropdown = dropdown;
                    openLayout = layout;
                }
            }
        }
    }
};

void DrawWorldLabels(const Frame& frame, World& world)
{
    std::vector<WorldLabel*>& labels = frame.scratch.labels;
    std::vector<PlacedLabel>& placed = frame.scratch.placed;
    WorldLabel::ActiveLabels(world, labels);
    placed.clear();
    for (const WorldLabel* label : labels)
        if (auto placement = label->ScreenPlacement())
            placed.push_back({label, *placement});
    // Far labels first, so that near ones cover them (insertion sort: stable, no allocation).
    for (size_t i = 1; i < placed.size(); ++i)
        for (size_t j = i; j > 0 && placed[j - 1].placement.depth < placed[j].placement.depth; --j)
            std::swap(placed[j - 1], placed[j]);

    for (const PlacedLabel& entry : placed)
    {
        const WorldLabel& label = *entry.label;
        float size = entry.placement.pixelSize * frame.unitsPerPixelY;
        ImFont* font = size >= 1.0f ? PickFont(frame.fonts, label.Bold(), size) : nullptr;
        if (!font)
            continue;
        const std::string& text = label.Text();
        ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
        ImVec2 centre = frame.ToDisplay(entry.placement.pixel);
        ImVec2 corner(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f);
        UIRenderer::DrawAtSceneDepth(*frame.list, entry.placement.sceneDepth);
        if (label.OutlineColor().a > 0 && label.OutlineWidth() > 0)
        {
            float width = std::max(1.0f, label.OutlineWidth() * size);
            ImU32 outline = ToColor(label.OutlineColor());
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (dx != 0 || dy != 0)
                        frame.list->AddText(font, size,
                                            ImVec2(corner.x + static_cast<float>(dx) * width,
                                                   corner.y + static_cast<float>(dy) * width),
                                            outline, text.data(), text.data() + text.size());
        }
        frame.list->AddText(font, size, corner, ToColor(label.GetColor()), text.data(), text.data() + text.size());
    }
    if (!placed.empty())
        UIRenderer::DrawOverScene(*frame.list);
}
} // namespace

struct UIDraw::Impl
{
    UIRenderer& renderer;
    FontTable fonts;
    Scratch scratch;
};

UIDraw::UIDraw(UIRenderer& renderer) : impl_(std::make_unique<Impl>(Impl{renderer, {}, {}})) {}

UIDraw::~UIDraw() = default;

void UIDraw::Initialize()
{
    impl_->fonts.fontsAdded = 0;
    while (!InitializeStep())
        continue;
}

bool UIDraw::InitializeStep()
{
    if (!ImGui::GetCurrentContext())
    {
        Debug::LogError("The UI's fonts need an ImGui context; the UI will draw no text.");
        return true;
    }
    FontTable& table = impl_->fonts;
    if (table.fontsAdded >= FontCount)
        return true;
    const size_t family = table.fontsAdded / AtlasCount, size = table.fontsAdded % AtlasCount;
    if (table.fontsAdded == 0)
        table = FontTable{};
    ImFont*(&slots)[AtlasCount] = family == 0 ? table.regular : table.bold;
    if (AddFamilySize(table, FamilyFiles[family], slots, size))
    {
        ++table.fontsAdded;
        return table.fontsAdded == FontCount;
    }
    if (family == 0)
    {
        Debug::LogError("The font DejaVuSans.ttf is not in the system's font folders (package "
                        "fonts-dejavu-core); ImGui's built-in font stands in.");
        ImFont* builtIn = ImGui::GetIO().Fonts->AddFontDefault();
        std::fill(std::begin(table.regular), std::end(table.regular), builtIn);
    }
    else
    {
        Debug::LogWarning("The font DejaVuSans-Bold.ttf is not in the system's font folders; bold texts use "
                          "the regular font.");
        std::copy(std::begin(table.regular), std::end(table.regular), std::begin(table.bold));
    }
    table.fontsAdded = (family + 1) * AtlasCount;
    return table.fontsAdded == FontCount;
}

void UIDraw::Draw(World& world)
{
    if (!ImGui::GetCurrentContext())
        return;
    const ImGuiIO& io = ImGui::GetIO();
    float width = static_cast<float>(std::max(Screen::Width(), 1));
    float height = static_cast<float>(std::max(Screen::Height(), 1));
    if (io.DisplaySize.x <= 0 || io.DisplaySize.y <= 0)
        return;
    Frame frame{impl_->fonts,
                impl_->renderer,
                impl_->scratch,
                ImGui::GetBackgroundDrawList(),
                io.DisplaySize.x / width,
                io.DisplaySize.y / height,
                height};

    DrawWorldLabels(frame, world);

    std::vector<Canvas*>& canvases = impl_->scratch.canvases;
    Canvas::ActiveCanvases(world, canvases);
    for (Canvas* canvas : canvases)
    {
        Painter painter{frame};
        detail::VisitUITree(canvas->Owner(), detail::CanvasLayout(*canvas), painter);
        if (painter.openDropdown)
            DrawDropdownList(frame, painter.openLayout, *painter.openDropdown);
    }
    impl_->renderer.FreeUnusedTextures();
}

bool UIDraw::BuildFontsStep()
{
    FontTable& table = impl_->fonts;
    if (table.builder)
        return table.builder->Step();
    ImFontAtlas* atlas = ImGui::GetCurrentContext() ? ImGui::GetIO().Fonts : nullptr;
    if (atlas && !atlas->IsBuilt())
        atlas->Build();
    return true;
}

void UIDraw::Shutdown()
{
    impl_->fonts = FontTable{};
}
} // namespace Engine
