// A UI dropdown: shows the chosen entry of a list of options and, when clicked, opens the list
// to choose another; reports each change of the chosen position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Event.h"
#include "engine/ui/UIInteractable.h"

namespace Engine
{
namespace detail
{
struct UILayout;
}

// The open list hangs below the dropdown (above it when there is more room there), one entry
// per `itemHeight` reference units (0: the dropdown's own height). A list longer than the
// screen shows what fits and scrolls when dragged. While it is open the list has the pointer to
// itself: a click on an entry chooses it and closes the list, a press anywhere else closes it
// and reaches nothing else.
class UIDropdown : public UIInteractable
{
public:
    static void Reflect(TypeBuilder<UIDropdown>& b)
    {
        b.Name("Engine.UIDropdown")
            .Base<UIInteractable>()
            .Field("options", &UIDropdown::options)
            .Field("value", &UIDropdown::value)
            .Field("fontSize", &UIDropdown::fontSize, Range{0, 10000})
            .Field("itemHeight", &UIDropdown::itemHeight)
            .Field("color", &UIDropdown::color, Range{0, 1})
            .Field("textColor", &UIDropdown::textColor, Range{0, 1})
            .Field("listColor", &UIDropdown::listColor, Range{0, 1})
            .Field("highlightColor", &UIDropdown::highlightColor, Range{0, 1});
    }

    // ---- options
    const std::vector<std::string>& Options() const { return options; }
    // Removes every option; the value returns to 0 without an event and the list closes.
    void ClearOptions();
    // Appends the entries in order; the value stays.
    void AddOptions(const std::vector<std::string>& entries);

    // ---- value: the 0-based position of the chosen entry
    int32_t Value() const { return value; }
    // Clamped to the options; raises ValueChangedCallback only when the value changes, so
    // choosing the entry that is already chosen raises nothing.
    void SetValue(int32_t position);
    void SetValueWithoutNotify(int32_t position);
    // The text of the chosen entry, empty when there is none.
    const std::string& CaptionText() const;

    // Raised with the new position whenever the value changes (by a choice or SetValue).
    EventSink<int32_t> ValueChangedCallback() { return valueChangedCallback.Sink(); }

    // ---- the list
    bool IsOpen() const { return open_; }
    // Opens the list (closing any other open one); nothing happens without options.
    void Open();
    void Close();
    // The open dropdown of `world`, or nullptr.
    static UIDropdown* OpenIn(const World& world);

    // ---- look
    float FontSize() const { return fontSize; }
    Color GetColor() const { return color; }
    Color TextColor() const { return textColor; }
    Color ListColor() const { return listColor; }
    Color HighlightColor() const { return highlightColor; }

    // Where the open list lies, in the dropdown's local units.
    struct ListGeometry
    {
        int first = 0;   // the option in the first visible slot
        int visible = 0; // slots shown
        float left = 0;  // x extent of the entries
        float width = 0;
        float top = 0;        // y of the top edge of the first slot
        float itemHeight = 0; // slots go down from `top`
    };
    ListGeometry ListPlacement(const detail::UILayout& layout) const;
    // The option under the local point, or -1.
    int OptionAt(const ListGeometry& list, Vector2 local) const;

    ~UIDropdown() override;
    void OnDisable() override;

protected:
    void OnClick(Vector2 pixel) override;

private:
    Event<int32_t> valueChangedCallback;

    friend class UIInput;
    // The pointer while the list is open (dispatched by the UI input only).
    void HandleListPointer(bool pressedNow, bool held, Vector2 pixel);

    std::vector<std::string> options;
    int32_t value = 0;
    float fontSize = 40;
    float itemHeight = 0;
    Color color{1, 1, 1, 1};
    Color textColor{0.1f, 0.1f, 0.1f, 1};
    Color listColor{0.95f, 0.95f, 0.95f, 1};
    Color highlightColor{0.75f, 0.85f, 1.0f, 1};

    bool open_ = false;
    int scroll_ = 0; // the first visible option while open
    // A press inside the open list: where it began, and whether it has become a drag.
    bool listPressed_ = false;
    bool dragging_ = false;
    int pressedOption_ = -1;
    float pressY_ = 0;
    int pressScroll_ = 0;
};
} // namespace Engine
