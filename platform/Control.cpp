/*
 * Carries the program's Windows-style controls on Qt widgets. A control's constructor makes a
 * widget below the parent's, connects its signals and hands it to Attach, which stores it as
 * impl->widget; later methods ask by qobject_cast what kind they have. What the user does comes in
 * through Qt signals and event filters and goes out through Notify as WM_COMMAND to the parent
 * window. Changes by the program raise the shared flag quiet through QuietScope, which the
 * handlers test where Qt's signal does not tell the two apart. Text is Windows-1252 with CR LF on
 * the program's side, and UTF-16 with LF inside the widgets.
 */
#include "platform/Control.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextCursor>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <numeric>

#include "platform/ListOrder.h"
#include "platform/QtSupport.h"
#include "store/Windows1252.h"

namespace platform {

namespace {

// ToQt for the many lines of a list filled at once: straight from the 1252 bytes to UTF-16 through a
// table (every character of the code page is a single UTF-16 unit), with no UTF-8 text in between.
QString ListItemText(std::string_view ansi) {
    // Built on the first call and kept for later ones, so filling a long list costs one table
    // lookup per character.
    static const std::array<char16_t, 256> units = [] {
        std::array<char16_t, 256> table{};
        for (int byte = 0; byte < 256; ++byte) {
            table[byte] = static_cast<char16_t>(CodePointFromWindows1252(static_cast<unsigned char>(byte)));
        }
        return table;
    }();
    // The string starts with undefined contents, so the loop below has to write each unit of it.
    // One byte gives one unit, which is why the byte count serves as the length: four bytes ending
    // in 0xE9 become four units ending in U+00E9.
    QString text(static_cast<qsizetype>(ansi.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        // Where char is signed, the byte 0xE9 would be the index -23 without the cast.
        out[i] = QChar(units[static_cast<unsigned char>(ansi[i])]);
    }
    return text;
}

// Windows keeps CR LF in multi-line edits; Qt keeps LF.
QString ToWidgetText(std::string_view ansi) {
    QString text = ToQt(ansi);
    // Only the pair is replaced, so a lone CR or LF passes through. A line break counts as one
    // character from here on, which matters for caret and selection positions.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// The way back from ToWidgetText. It expects bare LFs: a CR LF already in the text would come out
// as CR CR LF. Single-line text is converted without touching its characters.
std::string FromWidgetText(const QString& text, bool multiLine) {
    if (!multiLine) {
        return FromQt(text);
    }
    QString crlf = text;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQt(crlf);
}

// A label's "&x" marks a mnemonic: shown as x; "&&" is a literal ampersand.
QString WithoutMnemonics(const QString& text) {
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        // The mark is skipped and the character after it is taken whatever it is, so "Save &&
        // E&xit" becomes "Save & Exit". A lone "&" at the very end has nothing to mark and stays.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        shown += text[i];
    }
    return shown;
}

// Compares as UTF-16, so that accented letters also match their capitals; 0 means equal.
int CompareWithoutCase(const std::string& a, const std::string& b) {
    return QString::compare(ToQt(a), ToQt(b), Qt::CaseInsensitive);
}

// Painting of an owner-drawn button is the owner's: the widget asks it through WM_DRAWITEM.
class OwnerDrawButton : public QAbstractButton {
public:
    OwnerDrawButton(Button& control, QWidget* parent) : QAbstractButton(parent), control(control) {
        // With tracking on, move events arrive while no button is held, which is what makes Hover
        // follow the pointer.
        setMouseTracking(true);
        // Tab reaches the button but a click does not take the focus. Attach turns this into click
        // focus when the template has no TABSTOP.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        bool pressed = isDown();
        DrawItemInfo info;
        info.controlType = ODT_BUTTON;
        info.controlId = control.Id();
        // Tells the owner whether the press state flipped since the last paint. The first paint of
        // a button that is up gives ODA_DRAWENTIRE, the one after pressing gives ODA_SELECT, and a
        // repaint while it is still held gives ODA_DRAWENTIRE again.
        info.action = pressed != lastPressed ? ODA_SELECT : ODA_DRAWENTIRE;
        info.state =
            (pressed ? ODS_SELECTED : 0u) | (isEnabled() ? 0u : ODS_DISABLED) | (hasFocus() ? ODS_FOCUS : 0u);
        lastPressed = pressed;
        // Right and bottom lie one past the last pixel: a button of 80 by 24 gives {0, 0, 80, 24}.
        info.rect = {0, 0, width(), height()};
        RunGuarded([&] {
            // The device context and info live on this stack frame, so the owner may use the
            // pointer in LParam only until SendMessage returns.
            DeviceContext dc(&painter);
            info.dc = &dc;
            if (Window* parent = control.Parent()) {
                parent->SendMessage(WM_DRAWITEM, static_cast<WParam>(control.Id()),
                                    reinterpret_cast<LParam>(&info));
            }
        });
    }
    void enterEvent(QEnterEvent*) override { control.Hover(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        control.Hover();
        QAbstractButton::mouseMoveEvent(event);
    }

private:
    Button& control;
    bool lastPressed = false;
};

// Sits on a list's viewport and turns a right press into WM_RBUTTONDOWN to the control, with the
// position in viewport coordinates. The press is swallowed, so it does not change the selection.
// It refers to the list box without owning it, which is why Control's destructor takes it off the
// viewport.
class RightClickFilter : public QObject {
public:
    explicit RightClickFilter(ListBox& control) : QObject(nullptr), control(control) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                QPoint p = mouse->position().toPoint();
                // The handler may destroy the list box, so `control` must not be used after this
                // call.
                RunGuarded([&] { control.SendMessage(WM_RBUTTONDOWN, 0, MakePointLParam(p.x(), p.y())); });
                return true;
            }
        }
        return false;
    }

private:
    ListBox& control;
};

// The radio buttons of the group that `member` belongs to, in template order: the controls from
// the one marked GROUP up to the next one marked GROUP.
std::vector<Button*> RadioGroupOf(Button& member) {
    // Children that are not controls are left out, so they neither belong to a group nor end one.
    std::vector<Control*> controls;
    for (Window* child : member.Parent()->Children()) {
        if (auto* control = dynamic_cast<Control*>(child)) {
            controls.push_back(control);
        }
    }
    auto at = std::find(controls.begin(), controls.end(), &member);
    std::vector<Button*> group;
    // A button not found among its parent's controls gives an empty group, for which CheckInGroup
    // does nothing.
    if (at == controls.end()) {
        return group;
    }
    auto first = at;
    // Goes back to the control marked GROUP and includes it, or to the first control if none is
    // marked. With the controls label, A (GROUP), B, C, OK (GROUP) and the member C, this stops at
    // A and the loop below stops before OK, which leaves A, B and C.
    while (first != controls.begin() && !(*first)->Template().Has("GROUP")) {
        --first;
    }
    // Begins one past the member, so that a member marked GROUP itself does not end its own group
    // at once.
    auto last = at + 1;
    while (last != controls.end() && !(*last)->Template().Has("GROUP")) {
        ++last;
    }
    for (auto it = first; it != last; ++it) {
        // The range can hold labels, edits or other buttons too; they are passed over.
        auto* button = dynamic_cast<Button*>(*it);
        if (button && (button->Template().Has("RADIO") || button->Template().Has("AUTORADIO"))) {
            group.push_back(button);
        }
    }
    return group;
}

// A click on an automatic radio button checks it and clears the other radio buttons of its group.
void CheckInGroup(Button& clicked) {
    for (Button* button : RadioGroupOf(clicked)) {
        // setChecked does not emit clicked, so clearing the others sends no BN_CLICKED and does
        // not come back here.
        button->SetChecked(button == &clicked);
    }
}

// A radio group is one tab stop; the arrow keys move within it, and an automatic radio button
// is chosen as the focus reaches it.
class RadioArrowFilter : public QObject {
public:
    RadioArrowFilter(Button& button, QObject* parent) : QObject(parent), button(button) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool back = key == Qt::Key_Up || key == Qt::Key_Left;
        if (!back && key != Qt::Key_Down && key != Qt::Key_Right) {
            return false;
        }
        const std::vector<Button*> group = RadioGroupOf(button);
        const auto at = std::find(group.begin(), group.end(), &button);
        if (group.size() < 2 || at == group.end()) {
            // The arrow is swallowed even with nowhere to go, or the button's own key handling
            // could move the focus out of the group.
            return true;
        }
        const std::size_t index = static_cast<std::size_t>(at - group.begin());
        // Going back adds size - 1 instead of subtracting 1, which keeps the unsigned index from
        // wrapping below zero. In a group of three, back from 0 is (0 + 2) % 3 = 2, and forward
        // from 2 is (2 + 1) % 3 = 0.
        Button& next = *group[(index + (back ? group.size() - 1 : 1)) % group.size()];
        RunGuarded([&] {
            // The focus moves first, so the parent finds it in place when the click below notifies
            // it. A plain RADIO button gets the focus without being chosen.
            next.SetFocus();
            if (next.Template().Has("AUTORADIO")) {
                next.Click();
            }
        });
        return true;
    }

private:
    Button& button;
};

// Lines all as wide as the list's horizontal extent (at least), so that the view, which sizes
// every line like the first for speed, neither cuts long lines nor hides them from the scroll bar.
// A growing extent is the widest line's so far: that of a list that scrolls sideways and was given
// no extent.
class ExtentDelegate : public QStyledItemDelegate {
public:
    ExtentDelegate(int extent, bool grows, QObject* parent)
        : QStyledItemDelegate(parent), extent(extent), grows(grows) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The extent is a lower bound: with 300, a line of 120 pixels reports 300 and one of 350
        // keeps its 350. An extent of 0 changes nothing.
        size.setWidth(std::max(size.width(), extent));
        return size;
    }
    int Extent() const { return extent; }
    bool Grows() const { return grows; }
    // Just stores the number. Lines already laid out keep their width until the list is laid out
    // again, as WidenToLines does.
    void SetExtent(int pixels) { extent = pixels; }

private:
    int extent;
    bool grows;
};

// What a line needs besides its text: the view's margins on either side.
int LineMargins(const QListWidget& list) {
    // A style that reports a margin of 2 gives 2 * (2 + 1) = 6 pixels. WidenToLines and
    // ShowsWholeLine both add this, so they agree on when a line fits.
    return 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
}

// Widens a growing extent to the lines [first, end) of the list.
void WidenToLines(QListWidget& list, int first, int end) {
    auto* delegate = dynamic_cast<ExtentDelegate*>(list.itemDelegate());
    if (!delegate || !delegate->Grows()) {
        return;
    }
    const QFontMetrics metrics(list.font());
    const int margins = LineMargins(list);
    // Starting from the present extent means that only the new lines need measuring and that the
    // extent cannot shrink here. At 200, a line needing 236 raises it to 236, while one needing
    // 150 leaves it and spares the layout below. Deleting a line does not narrow it either.
    int widest = delegate->Extent();
    for (int i = first; i < end; ++i) {
        widest = std::max(widest, metrics.horizontalAdvance(list.item(i)->text()) + margins);
    }
    if (widest != delegate->Extent()) {
        delegate->SetExtent(widest);
        list.doItemsLayout();
    }
}

// Goes with emptying the list, since WidenToLines only widens. An extent set through
// SetHorizontalExtent does not grow and is kept.
void ResetGrowingExtent(QListWidget& list) {
    if (auto* delegate = dynamic_cast<ExtentDelegate*>(list.itemDelegate()); delegate && delegate->Grows()) {
        delegate->SetExtent(0);
    }
}

// Gives the text without a detour through Windows-1252, for the search in AddString. The index
// must be in range, and a widget that is not a list is taken to be a combo box.
QString WidgetItemText(QWidget* widget, int index) {
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        return list->item(index)->text();
    }
    return static_cast<QComboBox*>(widget)->itemText(index);
}

// The cast is not checked at run time, here or in ComboWidgetOf: the caller must already know
// which widget the control has.
QListWidget* ListWidgetOf(const Control& control) {
    return static_cast<QListWidget*>(WidgetOf(control));
}
QComboBox* ComboWidgetOf(const Control& control) {
    return static_cast<QComboBox*>(WidgetOf(control));
}

// A multi-line edit without the want-return style keeps Enter out of its text: the key goes to
// its window, as Enter does there (the default button of a dialog). Ctrl+Enter still breaks a line.
class EnterToWindowFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt reports the main key as Key_Return and the one on the keypad as Key_Enter; both
        // count.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & Qt::ControlModifier)) {
            return false;
        }
        // An edit that is its own top-level window has nowhere to pass the key; sending it there
        // would bring it straight back into this filter.
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() != widget) {
            // The window gets an event of its own, since the first is still being delivered.
            // sendEvent returns after the handling, so the copy can live on the stack.
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(widget->window(), &copy);
        }
        return true;
    }
};

// Return in the field of a combo box the user types into goes to its window at once, as Enter does
// in a dialog's field: the first Return must not be spent on taking the inline completion or on
// adding the text to the list. A text that names an item but for its case takes the item's own.
class ComboEnterFilter : public QObject {
public:
    // The combo box is the parent, so the filter is deleted with the box it refers to.
    explicit ComboEnterFilter(QComboBox& combo) : QObject(&combo), combo(combo) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        // With a modifier held, or without a field to type into, the key is left to Qt.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            key->modifiers() != Qt::NoModifier || !combo.lineEdit()) {
            return false;
        }
        const QString text = combo.lineEdit()->text();
        // MatchFixedString compares the whole text without regard to case: typing "times" finds
        // the item "Times" and takes its spelling. Text that already matches exactly is not set
        // again, and text without a match stays as typed.
        if (const int item = combo.findText(text, Qt::MatchFixedString);
            item >= 0 && combo.itemText(item) != text) {
            combo.lineEdit()->setText(combo.itemText(item));
        }
        // Inline completion leaves the part it added selected; dropping the selection keeps that
        // part as ordinary text.
        combo.lineEdit()->deselect();
        if (combo.window() != &combo) {
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(combo.window(), &copy);
        }
        return true;
    }

private:
    QComboBox& combo;
};

// Changes the program makes do not notify it; only the user's do.
struct QuietScope {
    // Keeps the earlier value instead of assuming false, so that an inner scope that ends does not
    // let notifications through while an outer one is still open.
    explicit QuietScope(bool& flag) : flag(flag), old(flag) { flag = true; }
    ~QuietScope() { flag = old; }
    bool& flag;
    bool old;
};

// A simple combo box's list is on show all the time below its field, in the rest of the template's
// height; Qt's combo box only drops its list down. The list shows the box's own items, follows
// its selection, and a click there selects as a choice from the dropped-down list does.
constexpr const char* ShownListProperty = "folianShownList";

// Keeps the shown list in step with its combo box by watching the box's events, none of which it
// swallows. The list is a child of the box's parent and may be deleted before the box, hence the
// QPointer.
class ShownListPlacer : public QObject {
public:
    ShownListPlacer(QComboBox& combo, QListView& list) : QObject(&combo), combo(combo), list(&list) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::EnabledChange:
            Place();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Place() {
        if (!list) {
            return;
        }
        const QVariant placed = combo.property(TemplateGeometryProperty);
        // The template's height covers field and list together: 100 with a field of 24 leaves 76
        // for the list. Without a recorded template rectangle the height is 0 and the list stays
        // hidden.
        const int height = placed.isValid() ? placed.toRect().height() - combo.height() : 0;
        // Box and list have the same parent widget, so the box's coordinates can be used for the
        // list as they are.
        list->setGeometry(combo.x(), combo.y() + combo.height(), combo.width(), std::max(0, height));
        list->setVisible(combo.isVisible() && height > 0);
        list->setEnabled(combo.isEnabled());
    }

    QComboBox& combo;
    QPointer<QListView> list;
};

void AttachShownList(QComboBox& combo) {
    auto* list = new QListView(combo.parentWidget());
    // With one model for both, an item added to or removed from the box shows in the list without
    // any copying.
    list->setModel(combo.model());
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFocusPolicy(Qt::NoFocus); // the box keeps the one tab stop; Up and Down move in both
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->hide();
    combo.setProperty(ShownListProperty, QVariant::fromValue<QObject*>(list));
    QObject::connect(&combo, &QObject::destroyed, list, &QObject::deleteLater);
    // An index of -1 becomes an invalid model index, which leaves the list without a current line.
    QObject::connect(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged), list,
                     [&combo, list](int index) { list->setCurrentIndex(combo.model()->index(index, 0)); });
    QObject::connect(list, &QListView::clicked, &combo, [&combo](const QModelIndex& index) {
        combo.setCurrentIndex(index.row());
        combo.setFocus(Qt::MouseFocusReason);
        // setCurrentIndex does not emit activated, the signal from which ComboBox makes
        // CBN_SELCHANGE, so it is emitted here by hand. It comes last, when the selection is
        // already in place for the parent to read.
        emit combo.activated(index.row());
    });
    combo.installEventFilter(new ShownListPlacer(combo, *list));
}

} // namespace

// Starts from the template's rectangle and not from the label's present one. Calling it again
// therefore gives the same result, and a shorter text brings the label back to its template size.
void FitStaticText(QLabel& label) {
    const QVariant placed = label.property(TemplateGeometryProperty);
    if (!placed.isValid()) {
        return; // not laid out yet: the layout fits it
    }
    const QRect place = placed.toRect();
    const QMargins frame = label.contentsMargins();
    const int frameWidth = frame.left() + frame.right() + 2 * label.margin();
    const int frameHeight = frame.top() + frame.bottom() + 2 * label.margin();
    const QFontMetrics metrics(label.font());
    const QString text = label.text();
    // The template's box was measured in the old system font; a wider font cuts what fitted.
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, std::max(1, place.width() - frameWidth), 1 << 20),
                                               Qt::TextWordWrap, text);
    QRect laidOut = place;
    // A text that fits when wrapped keeps the template's box. Otherwise the label is widened until
    // none of its lines needs to wrap.
    if (wrapped.width() > place.width() - frameWidth || wrapped.height() > place.height() - frameHeight) {
        int widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
        // Take a box 50 wide and 20 high without a frame, and one line of 70 pixels with a line
        // spacing of 16. The width becomes 70 + 1 = 71, the height stays 20, and extra is 21.
        const int width = std::max(place.width(), widest + frameWidth + 1);
        // Counting the text's own line breaks is enough, as the new width lets each line stand
        // unwrapped.
        const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
        const int height = std::max(place.height(), lines * metrics.lineSpacing() + frameHeight);
        const int extra = width - place.width();
        const Qt::Alignment alignment = label.alignment();
        // The alignment decides which way the label grows. With extra at 21, a right-aligned label
        // starts 21 further left, a centred one 10 further left, and a left-aligned one stays
        // where it was.
        const int left = alignment & Qt::AlignRight     ? place.left() - extra
                         : alignment & Qt::AlignHCenter ? place.left() - extra / 2
                                                        : place.left();
        // The left edge is held at 0: a right-aligned label at 10 that grows by 21 would otherwise
        // start at -11, outside its parent.
        laidOut = QRect(std::max(0, left), place.top(), width, height);
    }
    if (label.geometry() != laidOut) {
        label.setGeometry(laidOut);
    }
    // Texts after it on the same line ("File has", the count, "references") move right by what
    // it grew, keeping their gap, and return when it shrinks.
    const int grown = std::max(0, laidOut.right() - place.right());
    // Only a left-aligned label moves its neighbours, since the others grow wholly or partly to
    // the left.
    if (!(label.alignment() & Qt::AlignLeft) || !label.parentWidget()) {
        return;
    }
    for (QLabel* other : label.parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QVariant otherPlaced = other->property(TemplateGeometryProperty);
        if (other == &label || !otherPlaced.isValid()) {
            continue;
        }
        const QRect otherPlace = otherPlaced.toRect();
        // Overlapping in height is enough to count as the same line; the tops need not be equal.
        const bool sameLine = otherPlace.top() < place.bottom() && place.top() < otherPlace.bottom();
        if (sameLine && otherPlace.left() >= place.right()) {
            // Counted from the neighbour's place in the template, so repeated calls do not add up:
            // 70 with a growth of 21 gives 91, and a growth of 0 gives 70 again.
            other->move(otherPlace.left() + grown, other->y());
        }
    }
}

// Makes the control that the template asks for and passes ownership to the caller. The switch has
// no default, so a compiler that warns about unhandled kinds points here when one is added; a
// value outside them ends the program.
std::unique_ptr<Control> Control::Create(Window& parent, const ControlTemplate& controlTemplate) {
    switch (controlTemplate.kind) {
    case ControlKind::Static:
        return std::make_unique<Static>(parent, controlTemplate);
    case ControlKind::Edit:
        return std::make_unique<Edit>(parent, controlTemplate);
    case ControlKind::Button:
        return std::make_unique<Button>(parent, controlTemplate);
    case ControlKind::ComboBox:
        return std::make_unique<ComboBox>(parent, controlTemplate);
    case ControlKind::ListBox:
        return std::make_unique<ListBox>(parent, controlTemplate);
    case ControlKind::Icon:
        return std::make_unique<IconControl>(parent, controlTemplate);
    }
    std::fprintf(stderr, "folian: control %d has a kind the program does not know\n", controlTemplate.id);
    std::abort();
}

// There is no widget yet at this point: the derived constructor makes it and hands it to Attach.
Control::Control(Window& parent, const ControlTemplate& controlTemplate)
    : Window(&parent), controlTemplate(controlTemplate) {
    impl->insideParent = true;
    impl->Register();
}

QWidget* Control::ParentWidget() const {
    return Parent()->impl->ControlParent();
}

// The last step of the controls' constructors. It adjusts the focus policy the widget came with,
// so it has to run after the constructor has set that policy.
void Control::Attach(QWidget* widget) {
    const ControlTemplate& t = controlTemplate;
    if (t.Has("DISABLED")) {
        widget->setEnabled(false);
    }
    // Tab visits only the template's tab stops (so a radio group is one stop, at its first button);
    // a click still focuses.
    if (!t.Has("TABSTOP") && widget->focusPolicy() != Qt::NoFocus) {
        // Labels have no focus policy at all and are left so. IsTabStop later reads the same
        // policy.
        widget->setFocusPolicy(Qt::ClickFocus);
    }
    // Must come before SetText, which works on impl->widget and does nothing without it.
    impl->widget = widget;
    // An icon's text names its picture and is not shown, and a group box got its title when it was
    // made.
    if (t.kind != ControlKind::Icon && !t.Has("GROUPBOX")) {
        // The signals are already connected here. SetText raises quiet, so the first text of a
        // multi-line edit is not reported to the parent as a change.
        SetText(t.text);
    }
}

Static::Static(Window& parent, const ControlTemplate& controlTemplate) : Control(parent, controlTemplate) {
    auto* label = new QLabel(ParentWidget());
    // Without this Qt would guess the format, and a text that looks like markup would be shown as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    const Qt::Alignment horizontal = controlTemplate.Has("CENTER")  ? Qt::AlignHCenter
                                     : controlTemplate.Has("RIGHT") ? Qt::AlignRight
                                                                    : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    if (controlTemplate.Has("SUNKEN")) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    }
    Attach(label);
}

Edit::Edit(Window& parent, const ControlTemplate& controlTemplate) : Control(parent, controlTemplate) {
    const ControlTemplate& t = controlTemplate;
    if (!t.Has("MULTILINE")) {
        auto* edit = new QLineEdit(ParentWidget());
        edit->setReadOnly(t.Has("READONLY"));
        edit->setFrame(true);
        if (t.Has("CENTER")) {
            edit->setAlignment(Qt::AlignHCenter);
        }
        // textEdited is not emitted by setText, so there is no need to test quiet here.
        QObject::connect(edit, &QLineEdit::textEdited, edit,
                         [this] { RunGuarded([&] { Notify(EN_CHANGE); }); });
        Attach(edit);
        return;
    }
    auto* edit = new QPlainTextEdit(ParentWidget());
    // Tab goes on to the next control instead of into the text.
    edit->setTabChangesFocus(true);
    edit->setLineWrapMode(t.Has("AUTOHSCROLL") ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    edit->setVerticalScrollBarPolicy(t.Has("VSCROLL") ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setReadOnly(t.Has("READONLY"));
    edit->document()->setDocumentMargin(2);
    if (!t.Has("WANTRETURN")) {
        edit->installEventFilter(new EnterToWindowFilter(edit));
    }
    // Unlike textEdited above, textChanged is also emitted when the program sets the text, hence
    // the test of quiet.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] {
        if (!quiet) {
            RunGuarded([&] { Notify(EN_CHANGE); });
        }
    });
    Attach(edit);
}

Button::Button(Window& parent, const ControlTemplate& controlTemplate) : Control(parent, controlTemplate) {
    const ControlTemplate& t = controlTemplate;
    QWidget* const parentWidget = ParentWidget();
    if (t.Has("GROUPBOX")) {
        auto* group = new QGroupBox(WithoutMnemonics(ToQt(t.text)), parentWidget);
        // A group box is only a frame, and the controls drawn inside it are its siblings. The
        // mouse passes through so that it cannot take their clicks.
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        Attach(group);
        return;
    }
    QAbstractButton* button = nullptr;
    if (t.Has("OWNERDRAW")) {
        button = new OwnerDrawButton(*this, parentWidget);
    } else if (t.Has("CHECKBOX") || t.Has("AUTOCHECKBOX")) {
        button = new QCheckBox(ToQt(t.text), parentWidget);
    } else if (t.Has("RADIO") || t.Has("AUTORADIO")) {
        button = new QRadioButton(ToQt(t.text), parentWidget);
        button->setAutoExclusive(false); // groups are kept by the program, as GROUP styles say
        button->installEventFilter(new RadioArrowFilter(*this, button));
    } else {
        auto* push = new QPushButton(ToQt(t.text), parentWidget);
        // Otherwise Qt may make a push button in a dialog the default as it gets the focus;
        // DEFPUSH alone decides that here.
        push->setAutoDefault(false);
        push->setDefault(t.Has("DEFPUSH"));
        button = push;
    }
    // clicked comes from the mouse, the keyboard and Click, but not from SetChecked. The group is
    // brought up to date before Notify, so a parent that calls IsChecked in its handler sees the
    // new choice.
    QObject::connect(button, &QAbstractButton::clicked, button, [this] {
        RunGuarded([&] {
            if (Template().Has("AUTORADIO")) {
                CheckInGroup(*this);
            }
            Notify(BN_CLICKED);
        });
    });
    Attach(button);
}

ComboBox::ComboBox(Window& parent, const ControlTemplate& controlTemplate)
    : ListControl(parent, controlTemplate) {
    auto* combo = new QComboBox(ParentWidget());
    // With neither style the user can pick an item but not type one.
    combo->setEditable(controlTemplate.Has("DROPDOWN") || controlTemplate.Has("SIMPLE"));
    if (combo->isEditable()) {
        // What is typed is the box's text; the list holds only what the program puts there.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->installEventFilter(new ComboEnterFilter(*combo));
    }
    // activated is emitted when the user chooses, even the same item again, and not by
    // setCurrentIndex. So quiet is not tested here.
    QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo,
                     [this](int) { RunGuarded([&] { Notify(CBN_SELCHANGE); }); });
    if (controlTemplate.Has("SIMPLE")) {
        AttachShownList(*combo);
    }
    Attach(combo);
}

ListBox::ListBox(Window& parent, const ControlTemplate& controlTemplate)
    : ListControl(parent, controlTemplate) {
    const ControlTemplate& t = controlTemplate;
    auto* list = new QListWidget(ParentWidget());
    // EXTENDEDSEL wins if a template has both styles.
    list->setSelectionMode(t.Has("EXTENDEDSEL")   ? QAbstractItemView::ExtendedSelection
                           : t.Has("MULTIPLESEL") ? QAbstractItemView::MultiSelection
                                                  : QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(t.Has("HSCROLL") ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    list->setUniformItemSizes(true);
    if (t.Has("HSCROLL")) {
        // A line wider than the list scrolls into view whole instead of being cut with "...".
        list->setTextElideMode(Qt::ElideNone);
        // Starts at 0 and grows with the lines, until SetHorizontalExtent puts a fixed extent in
        // its place.
        list->setItemDelegate(new ExtentDelegate(0, true, list));
    }
    // Read once when the list is made. A list without NOTIFY reports neither a selection nor a
    // double click to its parent.
    const bool notify = t.Has("NOTIFY");
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this, notify] {
        if (notify && !quiet) {
            RunGuarded([&] { Notify(LBN_SELCHANGE); });
        }
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this, notify](QListWidgetItem*) {
        if (notify) {
            RunGuarded([&] { Notify(LBN_DBLCLK); });
        }
    });
    auto* filter = new RightClickFilter(*this);
    // Being a direct child of the list is what lets Control's destructor find the filter.
    filter->setParent(list);
    // Mouse events arrive at the viewport, not at the list widget around it.
    list->viewport()->installEventFilter(filter);
    Attach(list);
}

IconControl::IconControl(Window& parent, const ControlTemplate& controlTemplate)
    : Control(parent, controlTemplate) {
    auto* label = new QLabel(ParentWidget());
    const Bitmap icon = Bitmap::LoadIcon(controlTemplate.text);
    // A picture that could not be loaded leaves an empty label and is not an error.
    if (!icon.IsNull()) {
        label->setPixmap(QPixmap::fromImage(ImageOf(icon)));
    }
    Attach(label);
}

Control::~Control() {
    // The control may go while one of its own events is being handled (a list's right click whose
    // pop-up closes the window): Qt goes on using the widget after the handler returns. So the
    // widget hears nothing more from now on and is deleted once that handling is over, or with
    // the window's frame if that goes first.
    if (QWidget* widget = impl->widget; widget && QCoreApplication::instance()) {
        // The connections made in the constructors hold a pointer to this object, which is about
        // to be gone while the widget lives on.
        QObject::disconnect(widget, nullptr, nullptr, nullptr);
        if (auto* list = qobject_cast<QListWidget*>(widget)) {
            for (RightClickFilter* filter :
                 list->findChildren<RightClickFilter*>(Qt::FindDirectChildrenOnly)) {
                // Event filters are not connections, so disconnecting leaves them in place; this
                // one refers to the list box.
                list->viewport()->removeEventFilter(filter);
            }
        }
        // The widget still exists until deleteLater takes effect and would stay on the screen till
        // then.
        widget->hide();
        widget->deleteLater();
    }
    // The base class's destructor runs next and should not find a widget that is already marked
    // for deletion.
    impl->widget = nullptr;
}

int Control::ColourType() const {
    switch (Kind()) {
    case ControlKind::Edit:
        return CTLCOLOR_EDIT;
    case ControlKind::ListBox:
        return CTLCOLOR_LISTBOX;
    case ControlKind::Button:
        return CTLCOLOR_BTN;
    case ControlKind::ComboBox:
        return 5; // combo boxes get the default look
    case ControlKind::Static:
    case ControlKind::Icon:
        return CTLCOLOR_STATIC;
    }
    return CTLCOLOR_STATIC;
}

// Does nothing without a widget. Since quiet is raised, a parent is not told of a change it made
// itself.
void Control::SetText(std::string_view text) {
    QWidget* w = impl->widget;
    if (!w) {
        return;
    }
    QuietScope quietScope(quiet);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        QString shown = ToQt(text);
        // NOPREFIX is for texts whose "&" is meant as it stands: without it "R&D" would be shown
        // as "RD".
        label->setText(Template().Has("NOPREFIX") ? shown : WithoutMnemonics(shown));
        FitStaticText(*label);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
        edit->setPlainText(ToWidgetText(text));
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->setText(ToQt(text));
        line->setCursorPosition(0); // a filled field shows its text from the start
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(WithoutMnemonics(ToQt(text)));
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(ToQt(text));
        button->setAccessibleName(ToQt(text));
    } else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable()) {
        // A box that cannot be typed into ignores the text, as it shows its selected item.
        combo->setEditText(ToQt(text));
    }
}

// A label's text comes back without the mnemonic marks that SetText took out, a button's still has
// them. A control of another kind, such as a list, gives an empty string.
std::string Control::Text(int bufferSize) const {
    QWidget* w = impl->widget;
    std::string text;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        text = FromQt(label->text());
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
        text = FromWidgetText(edit->toPlainText(), true);
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
        text = FromQt(line->text());
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        text = FromQt(group->title());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        text = FromQt(button->text());
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        text = FromQt(combo->currentText());
    }
    // The size counts the terminating zero of a Windows buffer: 10 leaves at most 9 characters.
    // Zero or less means no limit. A character is one byte in Windows-1252, so the cut cannot
    // split one.
    if (bufferSize > 0 && text.size() > static_cast<size_t>(bufferSize - 1)) {
        text.resize(static_cast<size_t>(bufferSize - 1));
    }
    return text;
}

// Reads the same texts as Text but skips the conversion to Windows-1252, so characters outside
// that code page survive. There is no limit on the length.
std::string Control::TextUtf8() const {
    QWidget* w = impl->widget;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        text = label->text();
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
        text = edit->toPlainText();
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
        text = line->text();
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        text = group->title();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        text = button->text();
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        text = combo->currentText();
    }
    return text.toUtf8().toStdString();
}

Rect Control::Geometry() const {
    QRect g = impl->widget ? impl->widget->geometry() : QRect();
    // QRect::right is the last pixel inside, so the edges are worked out from the size: left 10
    // and width 80 give 90, not 89. Without a widget the result is all zeros.
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

bool Control::ShowsWholeText() const {
    QWidget* w = impl->widget;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        const QRect area = label->contentsRect();
        // Measured with wrapping, and with a height that sets no bound in practice, as in
        // FitStaticText.
        const QRect needed =
            QFontMetrics(label->font())
                .boundingRect(QRect(0, 0, area.width(), 1 << 20), Qt::TextWordWrap, label->text());
        return needed.width() <= area.width() && needed.height() <= area.height();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        // Compares the bare text with the whole button, so the room taken by the frame is not
        // counted.
        return QFontMetrics(button->font()).horizontalAdvance(button->text()) <= button->width();
    }
    return true;
}

bool Control::IsTabStop() const {
    // The Tab bit is part of Qt's strong focus policy but not of the click focus that Attach sets.
    return impl->widget && (impl->widget->focusPolicy() & Qt::TabFocus);
}

void Control::Notify(int notification) {
    if (Window* parent = Parent()) {
        // The id is cut to 16 bits, so -1 arrives as 65535. The notification code travels in
        // LParam together with the handle.
        parent->SendMessage(WM_COMMAND, static_cast<WParam>(static_cast<std::uint16_t>(Id())),
                            MakeControlLParam(Handle(), notification));
    }
}

LResult Control::DefaultHandling(const Message& message) {
    return Window::DefaultHandling(message);
}

// Edit

void Edit::SetLimit(int characters) {
    if (auto* line = qobject_cast<QLineEdit*>(impl->widget)) {
        // A new limit sets the text again, caret at the end: keep the caret where it was.
        const int caret = line->cursorPosition();
        line->setMaxLength(characters);
        // A limit shorter than the text cuts it, so the caret is held to what is left: at 8 with a
        // new limit of 5 it lands at 5.
        line->setCursorPosition(std::min(caret, static_cast<int>(line->text().size())));
    }
}

void Edit::SetReadOnly(bool readOnly) {
    if (auto* line = qobject_cast<QLineEdit*>(impl->widget)) {
        line->setReadOnly(readOnly);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(impl->widget)) {
        edit->setReadOnly(readOnly);
    }
}

// A negative end means the end of the text, so 0 and -1 select everything.
void Edit::SetSelection(int start, int end) {
    if (auto* line = qobject_cast<QLineEdit*>(impl->widget)) {
        int last = end < 0 ? static_cast<int>(line->text().size()) : end;
        // QLineEdit wants a start and a length: from 2 to 5 becomes 2 and 3.
        line->setSelection(start, last - start);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(impl->widget)) {
        QTextCursor cursor = edit->textCursor();
        int length = static_cast<int>(edit->toPlainText().size());
        // The first call sets the anchor and the second moves the caret away from it, which makes
        // the selection. Both are held to the length, because Qt refuses a position beyond the
        // end.
        cursor.setPosition(std::min(start, length));
        cursor.setPosition(end < 0 ? length : std::min(end, length), QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    }
}

std::string Edit::SelectedText() const {
    if (auto* line = qobject_cast<QLineEdit*>(impl->widget)) {
        return FromQt(line->selectedText());
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(impl->widget)) {
        QString selected = edit->textCursor().selectedText();
        // QTextCursor gives line breaks in a selection as the paragraph separator U+2029, not as
        // LF.
        selected.replace(QChar(0x2029), QStringLiteral("\r\n"));
        return FromQt(selected);
    }
    return {};
}

void Edit::Cut() {
    if (auto* line = qobject_cast<QLineEdit*>(impl->widget)) {
        line->cut();
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(impl->widget)) {
        edit->cut();
    }
}

void Edit::Copy() {
    if (auto* line = qobject_cast<QLineEdit*>(impl->widget)) {
        line->copy();
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(impl->widget)) {
        edit->copy();
    }
}

void Edit::Paste() {
    if (auto* line = qobject_cast<QLineEdit*>(impl->widget)) {
        line->paste();
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(impl->widget)) {
        edit->paste();
    }
}

// Puts the text in at the caret, in place of the selection if there is one, and tells the parent
// as for typing.
void Edit::Type(std::string_view text) {
    if (auto* line = qobject_cast<QLineEdit*>(impl->widget)) {
        line->insert(ToQt(text));
        Notify(EN_CHANGE);
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(impl->widget)) {
        edit->insertPlainText(ToWidgetText(text)); // textChanged notifies
    }
}

void Edit::PressEnter() {
    if (QWidget* w = impl->widget) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // Goes through the event filters like a real key, so EnterToWindowFilter decides about it
        // where the edit has one.
        QCoreApplication::sendEvent(w, &press);
    }
}

// Counts characters as the widget holds them, with a line break as one. In "ab", line break, "cd"
// the caret before "c" is at 3 here, while that letter is at offset 4 in what Text returns.
int Edit::CaretPosition() const {
    if (auto* line = qobject_cast<QLineEdit*>(impl->widget)) {
        return line->cursorPosition();
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(impl->widget)) {
        return edit->textCursor().position();
    }
    return 0;
}

// The three clipboard messages end in the same methods that a caller can use directly, and answer
// 0 whether or not there was anything to do.
LResult Edit::DefaultHandling(const Message& message) {
    switch (message.id) {
    case WM_CUT:
        Cut();
        return 0;
    case WM_COPY:
        Copy();
        return 0;
    case WM_PASTE:
        Paste();
        return 0;
    default:
        return Control::DefaultHandling(message);
    }
}

// Button

void Button::SetChecked(bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(impl->widget)) {
        // Push buttons and owner-drawn buttons are not checkable from the start, and Qt ignores
        // setChecked on such a button.
        button->setCheckable(true);
        button->setChecked(checked);
    }
}

bool Button::IsChecked() const {
    auto* button = qobject_cast<QAbstractButton*>(impl->widget);
    return button && button->isChecked();
}

// Sends a real key press, which RadioArrowFilter turns into a move within the group when this is a
// radio button.
void Button::PressArrow(bool down) {
    if (QWidget* w = impl->widget) {
        QKeyEvent press(QEvent::KeyPress, down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
    }
}

void Button::Click() {
    if (auto* button = qobject_cast<QAbstractButton*>(impl->widget); button && button->isEnabled()) {
        // click() emits clicked before it returns, so by then the group is up to date and the
        // parent has dealt with BN_CLICKED.
        button->click();
    }
}

void Button::Hover() {
    // Goes to the button itself, not to its parent, and may come again with each movement of the
    // mouse.
    SendMessage(WM_SETCURSOR, Handle(), 0);
}

// List boxes and combo boxes

bool ListControl::IsSorted() const {
    return Template().Has("SORT");
}

int ListControl::AddString(std::string_view text) {
    int index = Count();
    if (IsSorted()) {
        // Sorted lists keep the desktop's order for names; a new item goes after those it ties with.
        const ListOrder order;
        const QString item = ListItemText(text);
        int low = 0, high = Count();
        // A binary search for the first item that sorts after the new one, which needs a list
        // already in order. Adding B to A, B, B, C: the middle 2 is B, so low becomes 3; the
        // middle 3 is C, so high becomes 3; the new B goes in at 3.
        while (low < high) {
            const int mid = (low + high) / 2;
            if (order.Compare(WidgetItemText(impl->widget, mid), item) <= 0) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        index = low;
    }
    return InsertString(index, text);
}

int ListControl::InsertString(int index, std::string_view text) {
    QuietScope quietScope(quiet);
    int count = Count();
    // An index out of range, -1 among them, appends. The caller learns the real place from the
    // return value.
    if (index < 0 || index > count) {
        index = count;
    }
    if (auto* list = qobject_cast<QListWidget*>(impl->widget)) {
        list->insertItem(index, ToQt(text));
        WidenToLines(*list, index, index + 1);
    } else if (auto* combo = qobject_cast<QComboBox*>(impl->widget)) {
        // The item's data starts as an unsigned 0, which is what ItemData gives until SetItemData
        // is called.
        combo->insertItem(index, ToQt(text), QVariant(0u));
        if (combo->currentIndex() != -1 && count == 0 && !combo->isEditable()) {
            combo->setCurrentIndex(-1); // a new list starts without a selection
        }
    }
    return index;
}

void ListControl::SetItems(const std::vector<std::pair<std::string, std::uint32_t>>& items) {
    QuietScope quietScope(quiet);
    std::vector<QString> texts;
    texts.reserve(items.size());
    for (const auto& item : items) {
        texts.push_back(ListItemText(item.first));
    }
    std::vector<std::size_t> order;
    if (IsSorted()) {
        // Holds indexes into items, so a text and its value stay together after sorting: {"b", 7},
        // {"a", 9} gives the order 1, 0, and "a" goes in first with its 9.
        order = ListOrder().Sorted(texts);
    } else {
        order.resize(items.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
    }
    if (auto* list = qobject_cast<QListWidget*>(impl->widget)) {
        // Holds back painting until the list is full, so it is not redrawn for line after line.
        list->setUpdatesEnabled(false);
        list->clear();
        ResetGrowingExtent(*list);
        for (const std::size_t at : order) {
            // The text can be moved out because an index occurs once in the order.
            auto* item = new QListWidgetItem(std::move(texts[at]));
            item->setData(Qt::UserRole, QVariant(items[at].second));
            list->addItem(item);
        }
        // Measures the lines in one go after filling, which costs at most one new layout.
        WidenToLines(*list, 0, list->count());
        list->setUpdatesEnabled(true);
    } else if (auto* combo = qobject_cast<QComboBox*>(impl->widget)) {
        combo->clear();
        for (const std::size_t at : order) {
            combo->addItem(texts[at], QVariant(items[at].second));
        }
        // Qt selects the first item added to an empty box that is not editable; a box filled here
        // starts without a selection.
        combo->setCurrentIndex(-1);
    }
}

bool ListControl::DeleteString(int index) {
    QuietScope quietScope(quiet);
    if (index < 0 || index >= Count()) {
        return false;
    }
    if (auto* list = qobject_cast<QListWidget*>(impl->widget)) {
        // takeItem takes the item out and leaves its ownership to the caller, so it must be
        // deleted here.
        delete list->takeItem(index);
    } else if (auto* combo = qobject_cast<QComboBox*>(impl->widget)) {
        combo->removeItem(index);
    }
    return true;
}

void ListControl::ResetContent() {
    QuietScope quietScope(quiet);
    if (auto* list = qobject_cast<QListWidget*>(impl->widget)) {
        list->clear();
        ResetGrowingExtent(*list);
    } else if (auto* combo = qobject_cast<QComboBox*>(impl->widget)) {
        combo->clear();
    }
}

// Gives 0 without a widget. The range tests in ItemText, ItemData and SetItemData then turn down
// any index before the unchecked cast to a combo box is reached.
int ListControl::Count() const {
    if (auto* list = qobject_cast<QListWidget*>(impl->widget)) {
        return list->count();
    }
    if (auto* combo = qobject_cast<QComboBox*>(impl->widget)) {
        return combo->count();
    }
    return 0;
}

std::string ListControl::ItemText(int index) const {
    if (index < 0 || index >= Count()) {
        return {};
    }
    if (auto* list = qobject_cast<QListWidget*>(impl->widget)) {
        return FromQt(list->item(index)->text());
    }
    return FromQt(ComboWidgetOf(*this)->itemText(index));
}

void ListControl::SetItemData(int index, std::uint32_t value) {
    if (index < 0 || index >= Count()) {
        return;
    }
    if (auto* list = qobject_cast<QListWidget*>(impl->widget)) {
        list->item(index)->setData(Qt::UserRole, QVariant(value));
    } else {
        ComboWidgetOf(*this)->setItemData(index, QVariant(value));
    }
}

// An index out of range gives 0, which a caller cannot tell from an item whose value is 0.
std::uint32_t ListControl::ItemData(int index) const {
    if (index < 0 || index >= Count()) {
        return 0;
    }
    if (auto* list = qobject_cast<QListWidget*>(impl->widget)) {
        return list->item(index)->data(Qt::UserRole).toUInt();
    }
    return ComboWidgetOf(*this)->itemData(index).toUInt();
}

int ListControl::CurrentSelection() const {
    if (auto* list = qobject_cast<QListWidget*>(impl->widget)) {
        auto selected = list->selectionModel()->selectedRows();
        // In a single-selection list a line can be current without being selected, so the
        // selection itself is asked and -1 means none. With multiple selection the answer is the
        // current line, selected or not.
        if (list->selectionMode() == QAbstractItemView::SingleSelection) {
            return selected.isEmpty() ? -1 : selected.first().row();
        }
        return list->currentRow();
    }
    return ComboWidgetOf(*this)->currentIndex();
}

void ListControl::SetCurrentSelection(int index) {
    QuietScope quietScope(quiet);
    if (auto* list = qobject_cast<QListWidget*>(impl->widget)) {
        if (index < 0 || index >= list->count()) {
            list->clearSelection();
            // The current line is reset as well as the selection, or the keyboard would go on from
            // the old place.
            list->setCurrentRow(-1);
        } else {
            list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        }
    } else {
        // An index past the end clears the selection instead of leaving the old one.
        ComboWidgetOf(*this)->setCurrentIndex(index < Count() ? index : -1);
    }
}

int ListControl::FindStringExact(std::string_view text, int after) const {
    std::string wanted(text);
    int count = Count();
    for (int n = 0; n < count; ++n) {
        // Starts behind `after`, goes round the end and tries `after` itself last: with 4 items
        // and 2 the order is 3, 0, 1, 2. Use -1 to start at the first item; anything lower is not
        // expected. An empty list skips the loop, so there is no division by zero.
        int index = (after + 1 + n) % count;
        if (CompareWithoutCase(ItemText(index), wanted) == 0) {
            return index;
        }
    }
    return -1;
}

void ListControl::UserSelect(int index) {
    if (auto* list = qobject_cast<QListWidget*>(impl->widget)) {
        list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect); // notifies through the signal
    } else if (auto* combo = qobject_cast<QComboBox*>(impl->widget)) {
        {
            // The scope ends before Notify, so that quiet is not still raised while the parent
            // handles the choice.
            QuietScope quietScope(quiet);
            combo->setCurrentIndex(index);
        }
        Notify(CBN_SELCHANGE);
    }
}

void ListControl::UserDoubleClick(int index) {
    if (auto* list = qobject_cast<QListWidget*>(impl->widget)) {
        if (index >= 0 && index < list->count()) {
            list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
            // Emitted by hand so that it runs through the connection made in the constructor,
            // which also looks at NOTIFY. The line is selected first, as the first click of a real
            // double click would do.
            emit list->itemDoubleClicked(list->item(index));
        }
    } else {
        UserSelect(index);
        Notify(CBN_DBLCLK);
    }
}

bool ListBox::IsMultipleSelection() const {
    return Template().Has("EXTENDEDSEL") || Template().Has("MULTIPLESEL");
}

void ListBox::SetSelected(int index, bool selected) {
    QuietScope quietScope(quiet);
    auto* list = ListWidgetOf(*this);
    // An index of -1 stands for all lines; other indexes out of range do nothing.
    if (index == -1) {
        for (int i = 0; i < list->count(); ++i) {
            list->item(i)->setSelected(selected);
        }
    } else if (index >= 0 && index < list->count()) {
        list->item(index)->setSelected(selected);
    }
}

bool ListBox::IsSelected(int index) const {
    auto* list = ListWidgetOf(*this);
    return index >= 0 && index < list->count() && list->item(index)->isSelected();
}

int ListBox::SelectedCount() const {
    return static_cast<int>(SelectedItems().size());
}

std::vector<int> ListBox::SelectedItems() const {
    std::vector<int> rows;
    auto* list = ListWidgetOf(*this);
    for (const QModelIndex& index : list->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    // Qt lists the rows in the order the selection was made up, which need not be from top to
    // bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int ListBox::TopIndex() const {
    auto* list = ListWidgetOf(*this);
    // Asks for the line just inside the viewport's corner; an empty list gives 0.
    QListWidgetItem* top = list->itemAt(2, 2);
    return top ? list->row(top) : 0;
}

void ListBox::SetTopIndex(int index) {
    auto* list = ListWidgetOf(*this);
    if (index >= 0 && index < list->count()) {
        // Near the end of the list the line may stay further down, as the view does not scroll
        // beyond its last line.
        list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
    }
}

void ListBox::SetHorizontalExtent(int pixels) {
    auto* list = ListWidgetOf(*this);
    QAbstractItemDelegate* old = list->itemDelegate();
    // From here on the extent is fixed: this delegate does not grow, so WidenToLines leaves it
    // alone.
    list->setItemDelegate(new ExtentDelegate(pixels, false, list));
    // Setting a new delegate does not delete the old one. It is deleted here only when it belongs
    // to this list.
    if (old && old->parent() == list) {
        old->deleteLater();
    }
    list->setTextElideMode(Qt::ElideNone);
    // The view keeps the line sizes it worked out earlier, so it has to be laid out again to use
    // the new extent.
    list->doItemsLayout();
}

int ListBox::HorizontalScrollRange() const {
    // The result is 0 when there is nothing to scroll sideways.
    return ListWidgetOf(*this)->horizontalScrollBar()->maximum();
}

bool ListBox::ShowsWholeLine(int index) const {
    auto* list = ListWidgetOf(*this);
    if (index < 0 || index >= list->count()) {
        return false;
    }
    QListWidgetItem* item = list->item(index);
    const int needed = QFontMetrics(list->font()).horizontalAdvance(item->text()) + LineMargins(*list);
    // A list that may still shorten lines with "..." answers false, even for a line that is short
    // enough.
    return list->textElideMode() == Qt::ElideNone && list->visualItemRect(item).width() >= needed;
}

void ListBox::UserClick(int index, ClickModifier modifier) {
    auto* list = ListWidgetOf(*this);
    if (index < 0 || index >= list->count()) {
        return;
    }
    QRect r = list->visualItemRect(list->item(index));
    if (!r.isValid()) {
        list->scrollToItem(list->item(index));
        r = list->visualItemRect(list->item(index));
    }
    Qt::KeyboardModifiers modifiers = modifier == ClickModifier::Shift     ? Qt::ShiftModifier
                                      : modifier == ClickModifier::Control ? Qt::ControlModifier
                                                                           : Qt::NoModifier;
    QPointF at = r.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, modifiers);
    // The buttons still held after a release are none, hence NoButton beside the button that went
    // up.
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, modifiers);
    // The list handles these as real clicks, so its selection mode and the modifier decide what
    // gets selected, and the parent hears of a change.
    QApplication::sendEvent(list->viewport(), &press);
    QApplication::sendEvent(list->viewport(), &release);
}

void ListBox::UserRightClick(int x, int y) {
    // As from the mouse: through the list's own event handling, from inside which the command of
    // a pop-up menu may end the window and with it this object, so nothing of it is used after.
    QPointer<QWidget> viewport = ListWidgetOf(*this)->viewport();
    const QPointF at(x, y);
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    // The pointer becomes null if the viewport was deleted during the event. Control's destructor
    // uses deleteLater to keep it alive until the handling is over; this checks that it did.
    if (!viewport) {
        // Qt went on using the list after the handler returned, in memory already freed.
        std::fprintf(stderr, "folian: a list was deleted while it handled a right click\n");
        std::abort();
    }
}

namespace {
// Gives null for a box without the SIMPLE style, as such a box does not have the property.
QListView* ShownListOf(const ComboBox& box) {
    QComboBox* combo = ComboWidgetOf(box);
    return combo ? qobject_cast<QListView*>(combo->property(ShownListProperty).value<QObject*>()) : nullptr;
}
} // namespace

int ComboBox::ShownListLines() const {
    QListView* list = ShownListOf(*this);
    if (!list || list->model() != ComboWidgetOf(*this)->model() || !list->isVisible()) {
        return 0;
    }
    // At least 1, so that the division below cannot be by zero. A list 76 high with lines of 15
    // shows 5; the rest of a line does not count.
    const int line = std::max(1, list->fontMetrics().height());
    return list->viewport()->height() / line;
}

void ComboBox::ClickShownItem(int index) {
    QListView* list = ShownListOf(*this);
    if (!list || index < 0 || index >= Count()) {
        return;
    }
    const QRect item = list->visualRect(list->model()->index(index, 0));
    // Both events are needed, because the list emits clicked on release. AttachShownList's
    // connection then selects the item in the box and reports it as the user's choice.
    QMouseEvent press(QEvent::MouseButtonPress, item.center(), list->viewport()->mapToGlobal(item.center()),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, item.center(),
                        list->viewport()->mapToGlobal(item.center()), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &press);
    QCoreApplication::sendEvent(list->viewport(), &release);
}

// Selects the first item that begins with the prefix, ignoring case, and returns its index. The
// parent is not notified. Without a match the result is -1 and the selection stays as it was.
int ComboBox::SelectString(std::string_view prefix) {
    QString wanted = ToQt(prefix);
    for (int i = 0; i < Count(); ++i) {
        if (ToQt(ItemText(i)).startsWith(wanted, Qt::CaseInsensitive)) {
            SetCurrentSelection(i);
            return i;
        }
    }
    return -1;
}

} // namespace platform
