#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ResourceScript.h"
#include "platform/Window.h"

class QWidget;

namespace platform {

// A control of a dialog template. It is a window of its own, so an object of the program can
// bind to it by id and answer its messages (WM_SETCURSOR, WM_RBUTTONDOWN) in its handler table.
class Control : public Window {
public:
    // The control of the template's kind, its widget made in the parent's client area. Each kind
    // makes its own widget in its constructor, so the widget's handlers bind to the whole object.
    static std::unique_ptr<Control> Create(Window& parent, const ControlTemplate& controlTemplate);
    ~Control() override;

    int Id() const { return controlTemplate.id; }
    ControlKind Kind() const { return controlTemplate.kind; }
    const ControlTemplate& Template() const { return controlTemplate; }
    int ColourType() const; // CTLCOLOR_EDIT, CTLCOLOR_BTN, CTLCOLOR_STATIC, ...

    void SetText(std::string_view text);
    // bufferSize 0: the whole text; otherwise at most bufferSize - 1 characters.
    std::string Text(int bufferSize = 0) const;
    // The whole text as the user sees it, in UTF-8, before it becomes Windows-1252 (line breaks as
    // Text gives them).
    std::string TextUtf8() const;
    Rect Geometry() const; // pixels, in the parent's client area
    // Whether the whole text shows in the laid-out place, measured in the control's font.
    bool ShowsWholeText() const;
    // Whether Tab stops here: the template's tab stops only.
    bool IsTabStop() const;

    // Sends WM_COMMAND with this control's id and the notification to the parent.
    void Notify(int notification);

protected:
    Control(Window& parent, const ControlTemplate& controlTemplate);
    QWidget* ParentWidget() const;
    // Takes the widget a kind's constructor made: the template's common styles, then its text.
    void Attach(QWidget* widget);
    LResult DefaultHandling(const Message& message) override;
    bool quiet = false; // set while the program itself changes the control: no notifications

private:
    ControlTemplate controlTemplate;
};

class Edit : public Control {
public:
    Edit(Window& parent, const ControlTemplate& controlTemplate);
    void SetLimit(int characters);
    void SetReadOnly(bool readOnly);
    void SetSelection(int start, int end); // -1 end: to the end of the text
    std::string SelectedText() const;
    void Cut();
    void Copy();
    void Paste();
    // What the user does: types the text at the caret, as keystrokes.
    void Type(std::string_view text);
    // What the user does: presses Enter in the field.
    void PressEnter();
    // The caret's place in characters from the start; a line edit scrolls to keep it in view.
    int CaretPosition() const;

protected:
    LResult DefaultHandling(const Message& message) override;
};

class Static : public Control {
public:
    Static(Window& parent, const ControlTemplate& controlTemplate);
};

class Button : public Control {
public:
    Button(Window& parent, const ControlTemplate& controlTemplate);
    void SetChecked(bool checked);
    bool IsChecked() const;
    bool IsOwnerDrawn() const { return Template().Has("OWNERDRAW"); }
    // What the user does: a click with the mouse.
    void Click();
    // What the user does: moves the mouse over the button.
    void Hover();
    // What the user does: presses Down (or Up) on the focused button.
    void PressArrow(bool down);
};

// Shared by list boxes and combo boxes: texts with 32-bit item values.
class ListControl : public Control {
public:
    // In a sorted control: in the desktop's order for names (ListOrder), after the items it ties with.
    int AddString(std::string_view text);
    int InsertString(int index, std::string_view text); // -1: at the end
    // Replaces the whole content at once with the item values, in the order given or, for a sorted
    // list, in its order (ties in the order given); no notifications. For long lists, where one
    // sorted insertion at a time would be quadratic.
    void SetItems(const std::vector<std::pair<std::string, std::uint32_t>>& items);
    bool DeleteString(int index);
    void ResetContent();
    int Count() const;
    std::string ItemText(int index) const;
    void SetItemData(int index, std::uint32_t value);
    std::uint32_t ItemData(int index) const;
    int CurrentSelection() const; // -1 for none
    void SetCurrentSelection(int index);
    int FindStringExact(std::string_view text, int after = -1) const;
    // What the user does: selects the item (a click), with notification.
    void UserSelect(int index);
    void UserDoubleClick(int index);
    bool IsSorted() const;

protected:
    using Control::Control;
};

class ListBox : public ListControl {
public:
    ListBox(Window& parent, const ControlTemplate& controlTemplate);
    bool IsMultipleSelection() const;
    void SetSelected(int index, bool selected);
    bool IsSelected(int index) const;
    int SelectedCount() const;
    std::vector<int> SelectedItems() const;
    int TopIndex() const;
    void SetTopIndex(int index);
    // How far the list scrolls sideways, in pixels: lines up to that width can be scrolled into
    // view instead of being cut at the list's edge.
    void SetHorizontalExtent(int pixels);
    int HorizontalScrollRange() const; // 0 when nothing is to the side
    // Whether the line's whole text has room in its row, scrolled into view (not cut, no "...").
    bool ShowsWholeLine(int index) const;
    enum class ClickModifier { None, Shift, Control };
    // What the user does: a click on an item with Shift or Ctrl held.
    void UserClick(int index, ClickModifier modifier);
    void UserRightClick(int x, int y);
};

class ComboBox : public ListControl {
public:
    ComboBox(Window& parent, const ControlTemplate& controlTemplate);
    // Selects the first item whose text begins with the text, without regard to case.
    int SelectString(std::string_view prefix);
    // The items a simple box's list, always on show below its field, has room for (0 for a box
    // that drops its list down, or while it is hidden).
    int ShownListLines() const;
    // What the user does: clicks the item in the shown list of a simple box.
    void ClickShownItem(int index);
};

class IconControl : public Control {
public:
    IconControl(Window& parent, const ControlTemplate& controlTemplate);
};

} // namespace platform
