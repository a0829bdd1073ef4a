#include "engine/ui/UIDropdown.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/ui/UILayout.h"

namespace Engine
{
namespace
{
// Open dropdowns of every world; at most one per world.
std::vector<UIDropdown*>& OpenList()
{
    static std::vector<UIDropdown*> open;
    return open;
}

void Unlist(UIDropdown* dropdown)
{
    auto& open = OpenList();
    open.erase(std::remove(open.begin(), open.end(), dropdown), open.end());
}

// A press that moves further than this share of an entry's height scrolls instead of choosing.
constexpr float DragThreshold = 0.5f;
} // namespace

void UIDropdown::ClearOptions()
{
    Close();
    options.clear();
    value = 0;
}

void UIDropdown::AddOptions(const std::vector<std::string>& entries)
{
    options.insert(options.end(), entries.begin(), entries.end());
}

void UIDropdown::SetValue(int32_t position)
{
    int32_t previous = value;
    SetValueWithoutNotify(position);
    if (value != previous)
        valueChangedCallback.Raise(value);
}

void UIDropdown::SetValueWithoutNotify(int32_t position)
{
    int32_t last = options.empty() ? 0 : static_cast<int32_t>(options.size()) - 1;
    value = std::clamp(position, 0, last);
}

const std::string& UIDropdown::CaptionText() const
{
    static const std::string none;
    return value >= 0 && static_cast<size_t>(value) < options.size() ? options[static_cast<size_t>(value)] : none;
}

void UIDropdown::Open()
{
    if (open_ || options.empty())
        return;
    if (World* world = GetWorld())
        if (UIDropdown* other = OpenIn(*world))
            other->Close();
    open_ = true;
    scroll_ = value; // the chosen entry shows first (the placement keeps the list full)
    listPressed_ = dragging_ = false;
    OpenList().push_back(this);
}

void UIDropdown::Close()
{
    open_ = false;
    listPressed_ = dragging_ = false;
    Unlist(this);
}

UIDropdown* UIDropdown::OpenIn(const World& world)
{
    for (UIDropdown* dropdown : OpenList())
        if (dropdown->GetWorld() == &world)
            return dropdown;
    return nullptr;
}

UIDropdown::ListGeometry UIDropdown::ListPlacement(const detail::UILayout& layout) const
{
    ListGeometry list;
    list.left = layout.rectMin.x;
    list.width = layout.rectSize.x;
    list.itemHeight = itemHeight > 0 ? itemHeight : layout.rectSize.y;
    float itemPixels = list.itemHeight * layout.PixelScale().y;
    int count = static_cast<int>(options.size());
    if (count == 0 || itemPixels <= 0)
        return list;

    Rect bounds = layout.Bounds();
    int fitBelow = static_cast<int>(std::floor(std::max(bounds.y, 0.0f) / itemPixels));
    int fitAbove =
        static_cast<int>(std::floor(std::max(static_cast<float>(Screen::Height()) - bounds.YMax(), 0.0f) / itemPixels));
    bool above = false;
    if (count <= fitBelow)
        list.visible = count;
    else if (count <= fitAbove)
    {
        above = true;
        list.visible = count;
    }
    else
    {
        above = fitAbove > fitBelow;
        list.visible = std::clamp(std::max(fitBelow, fitAbove), 1, count);
    }
    list.first = std::clamp(scroll_, 0, count - list.visible);
    float rectTop = layout.rectMin.y + layout.rectSize.y;
    list.top = above ? rectTop + static_cast<float>(list.visible) * list.itemHeight : layout.rectMin.y;
    return list;
}

int UIDropdown::OptionAt(const ListGeometry& list, Vector2 local) const
{
    if (list.visible <= 0 || list.itemHeight <= 0 || local.x < list.left || local.x > list.left + list.width)
        return -1;
    float down = list.top - local.y;
    if (down < 0 || down >= static_cast<float>(list.visible) * list.itemHeight)
        return -1;
    return list.first + static_cast<int>(down / list.itemHeight);
}

void UIDropdown::HandleListPointer(bool pressedNow, bool held, Vector2 pixel)
{
    detail::UILayout layout = detail::LayoutOf(Owner());
    ListGeometry list = ListPlacement(layout);
    Vector2 local(0);
    bool mapped = layout.ToLocal(pixel, local);
    int option = mapped ? OptionAt(list, local) : -1;

    if (pressedNow)
    {
        if (option < 0)
        {
            // On the dropdown itself or anywhere else: the list closes and the press ends here.
            Close();
            return;
        }
        listPressed_ = true;
        dragging_ = false;
        pressedOption_ = option;
        pressY_ = pixel.y;
        pressScroll_ = list.first;
        return;
    }
    if (!listPressed_)
        return;

    float itemPixels = list.itemHeight * layout.PixelScale().y;
    if (held)
    {
        float moved = pixel.y - pressY_; // up shows later entries
        if (!dragging_ && itemPixels > 0 && std::abs(moved) > itemPixels * DragThreshold)
            dragging_ = true;
        if (dragging_ && itemPixels > 0)
        {
            int last = std::max(static_cast<int>(options.size()) - list.visible, 0);
            scroll_ = std::clamp(pressScroll_ + static_cast<int>(std::lround(moved / itemPixels)), 0, last);
        }
        return;
    }

    // Released: a press that stayed on its entry chooses it.
    bool chosen = !dragging_ && option >= 0 && option == pressedOption_;
    listPressed_ = dragging_ = false;
    if (chosen)
    {
        Close();
        SetValue(option);
    }
}

void UIDropdown::OnClick(Vector2)
{
    Open();
}

UIDropdown::~UIDropdown()
{
    Unlist(this);
}

void UIDropdown::OnDisable()
{
    UIInteractable::OnDisable();
    Close();
}
} // namespace Engine
