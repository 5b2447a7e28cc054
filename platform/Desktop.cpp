#include "platform/Desktop.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <map>

#include "platform/Dialog.h"
#include "platform/HelpWindow.h"
#include "platform/QtSupport.h"
#include "platform/ResourceScript.h"

namespace platform {

namespace {

// True while QtDesktop::KeepPainting handles events. It guards against a nested call, and
// PaintingOnly lets other code see that the events come from the middle of some work.
bool paintingOnly = false;

QMessageBox::Icon IconOf(unsigned flags) {
    switch (flags & MB_ICONMASK) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Calls itself for each submenu, which belongs to its parent menu and goes with it. The id is
// stored as the action's data, where TrackPopupMenu reads it back.
void FillPopup(QMenu& menu, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::Separator:
            menu.addSeparator();
            break;
        case MenuEntry::Kind::Popup:
            FillPopup(*menu.addMenu(ToQt(entry.text)), entry.entries);
            break;
        case MenuEntry::Kind::Item: {
            QAction* action = menu.addAction(ToQt(entry.text));
            action->setData(entry.id);
            // Only a checked entry is made checkable, so an unchecked one shows no empty box. This
            // comes before setChecked, as only a checkable action can be checked.
            action->setCheckable(entry.checked);
            action->setChecked(entry.checked);
            action->setEnabled(!entry.grayed);
            break;
        }
        }
    }
}

// The desktop's font is wider than the file dialog's default columns allow ("30....KiB"): size,
// type and date take the width of their texts, and the name the rest.
void FitFileColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) {
        return; // the desktop's own dialog lays itself out
    }
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column) {
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    const QFontMetrics metrics(view->font());
    // The dialog only ever grows: with an average character 8 pixels wide, 700 becomes 880 and
    // 1000 stays as it is.
    dialog.resize(std::max(dialog.width(), metrics.averageCharWidth() * 110), std::max(dialog.height(), 420));
}

// The request's own choice as one more row of the dialog, under "Files of type", label and list in
// the columns of the rows above. Null when the dialog has no layout to take it.
QComboBox* AddChoice(QFileDialog& dialog, const FileDialogRequest& request) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid) {
        return nullptr;
    }
    auto* label = new QLabel(ToQt(request.choiceLabel), &dialog);
    auto* box = new QComboBox(&dialog);
    for (const std::string& item : request.choices) {
        box->addItem(ToQt(item));
    }
    box->setCurrentIndex(request.chosen);
    label->setBuddy(box);
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    return box;
}

// A box is only as wide as its text, and the window manager cuts a longer caption ("So...");
// the caption is measured in the bold title font, with room for the title bar's close button.
void WidenForCaption(QMessageBox& box) {
    constexpr int TitleBarAllowance = 96;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) {
        return;
    }
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + TitleBarAllowance;
    // An empty item of no height, in a new last row across all columns, makes the layout at least
    // this wide. A caption of 200 pixels asks for 296. The layout takes ownership of the item.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// The desktop itself: Qt's dialogs, timers and processes.
class QtDesktop : public Desktop {
public:
    int MessageBox(Window* owner, const std::string& text, const std::string& caption,
                   unsigned flags) override {
        QMessageBox box(IconOf(flags), TitleFor(ToQt(caption)), ToQt(text), QMessageBox::NoButton,
                        owner ? WidgetOf(*owner) : nullptr);
        std::map<QAbstractButton*, int> results;
        auto add = [&](const char* label, QMessageBox::ButtonRole role, int id) {
            results[box.addButton(QString::fromLatin1(label), role)] = id;
        };
        switch (flags & MB_BUTTONMASK) {
        case MB_YESNO:
            add("&Yes", QMessageBox::YesRole, IDYES);
            add("&No", QMessageBox::NoRole, IDNO);
            break;
        case MB_YESNOCANCEL:
            add("&Yes", QMessageBox::YesRole, IDYES);
            add("&No", QMessageBox::NoRole, IDNO);
            add("Cancel", QMessageBox::RejectRole, IDCANCEL);
            break;
        case MB_OKCANCEL:
            add("OK", QMessageBox::AcceptRole, IDOK);
            add("Cancel", QMessageBox::RejectRole, IDCANCEL);
            break;
        default:
            add("OK", QMessageBox::AcceptRole, IDOK);
            break;
        }
        box.setWindowFlags(ModalFrameFlags | Qt::MSWindowsFixedSizeDialogHint);
        KeepAboveTopmost(box);
        WidenForCaption(box);
        box.exec();
        auto found = results.find(box.clickedButton());
        if (found != results.end()) {
            return found->second;
        }
        return (flags & MB_BUTTONMASK) == MB_OK ? IDOK : IDCANCEL;
    }

    int RunModal(Dialog& dialog) override {
        auto& impl = ImplOf(dialog);
        QWidget* frame = impl.widget;
        if (!frame) {
            return dialog.Result();
        }
        frame->setWindowModality(Qt::ApplicationModal);
        // A modal dialog keeps its template's size; a window manager offers no maximise (nor
        // minimise) button for a window that cannot change size.
        frame->setFixedSize(frame->size().expandedTo(frame->sizeHint()));
        frame->show();
        frame->raise();
        frame->activateWindow();
        QEventLoop loop;
        impl.modalLoop = &loop;
        // The loop can be told to quit through impl.modalLoop. The condition is tested again each
        // time, so a quit without an ended dialog goes on waiting, and a dialog that ended while
        // being shown never starts the loop.
        while (!dialog.HasEnded()) {
            loop.exec();
        }
        // The loop is a local object, so the pointer must not outlast this call.
        impl.modalLoop = nullptr;
        return dialog.Result();
    }

    FileDialogResult RunFileDialog(const FileDialogRequest& request) override {
        QFileDialog dialog(request.owner ? WidgetOf(*request.owner) : nullptr, ToQt(request.title),
                           ToQtPath(request.directory));
        // The desktop's own dialog cannot show a choice of the program's.
        dialog.setOption(QFileDialog::DontUseNativeDialog, !request.choices.empty());
        QString name = ToQtPath(request.fileName);
        bool pattern = name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
        if (pattern) {
            dialog.setNameFilters({name, QStringLiteral("*")});
        } else if (!name.isEmpty()) {
            dialog.selectFile(name);
        }
        dialog.setDefaultSuffix(ToQtPath(request.defaultSuffix));
        if (request.save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
        } else {
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode((request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                   : QFileDialog::AnyFile);
        }
        QComboBox* choice = request.choices.empty() ? nullptr : AddChoice(dialog, request);
        FitFileColumns(dialog);
        KeepAboveTopmost(dialog);
        while (dialog.exec() == QDialog::Accepted) {
            const QStringList chosen = dialog.selectedFiles();
            if (chosen.isEmpty()) {
                break;
            }
            std::string path = FromQtPath(chosen.first());
            if (!request.canClose || request.canClose(path)) {
                return {IDOK, path, choice ? choice->currentIndex() : request.chosen};
            }
        }
        return {IDCANCEL, {}};
    }

    int TrackPopupMenu(Window& owner, const std::vector<MenuEntry>& entries, int x, int y) override {
        QMenu menu(WidgetOf(owner));
        FillPopup(menu, entries);
        QAction* chosen = menu.exec(QPoint(x, y));
        // 0 means that the menu was dismissed, so an entry with id 0 could not be told from no
        // choice.
        return chosen ? chosen->data().toInt() : 0;
    }

    void StartTimer(WindowHandle window, int id, int milliseconds) override {
        // The reference is to the map's own slot, so the new timer is stored by assigning to it. A
        // second start for the same window and id reuses the timer, and start() below begins again
        // with the new interval.
        QTimer*& timer = timers[{window, id}];
        if (!timer) {
            timer = new QTimer;
            QObject::connect(timer, &QTimer::timeout, timer, [this, window, id] {
                RunGuarded([&] {
                    if (Window::FromHandle(window)) {
                        platform::SendMessage(window, WM_TIMER, static_cast<WParam>(id), 0);
                    } else {
                        StopTimer(window, id);
                    }
                });
            });
        }
        timer->start(milliseconds);
    }

    long Now() const override {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }

    void StopTimer(WindowHandle window, int id) override {
        auto found = timers.find({window, id});
        if (found != timers.end()) {
            found->second->stop();
            // StopTimer may run inside this timer's own timeout, when its window is gone or a
            // WM_TIMER handler stops it. Deleting at once would destroy the timer during its
            // signal, so that waits for the event loop.
            found->second->deleteLater();
            timers.erase(found);
        }
    }

    void Beep() override { QApplication::beep(); }

    // Qt stacks override cursors: each Wait pushes one and any other shape pops one. With two
    // nested waits, the inner one's end therefore still leaves the wait cursor showing.
    void SetCursor(CursorShape shape) override {
        if (shape == CursorShape::Wait) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        } else if (QGuiApplication::overrideCursor()) {
            QGuiApplication::restoreOverrideCursor();
        }
    }

    void KeepPainting(bool now) override {
        // Often enough to look alive, seldom enough that painting costs the work little.
        constexpr long PaintInterval = 40;
        // A window just shown is mapped by the window manager first: wait for it a little.
        constexpr auto ExposeWait = std::chrono::milliseconds(250);
        if (paintingOnly || (!now && Now() - lastPaint < PaintInterval)) {
            return;
        }
        paintingOnly = true;
        // The user's input waits too, unless the work's pop-up is there to take it (its Cancel):
        // being modal, it is then the only window the input can reach.
        auto flags = QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
        if (!AnyWindowAnswersDuringWork()) {
            flags |= QEventLoop::ExcludeUserInputEvents;
        }
        const auto deadline = std::chrono::steady_clock::now() + ExposeWait;
        QCoreApplication::processEvents(flags);
        while (now && AnyWindowAwaitingExposure() && std::chrono::steady_clock::now() < deadline) {
            QThread::msleep(2);
            QCoreApplication::processEvents(flags);
        }
        ReleaseHeldMessages();
        paintingOnly = false;
        lastPaint = Now();
    }

    void ShowHelp(Window* owner, const std::string&, int, long) override { HelpWindow::ShowIndex(owner); }

    bool StartInstance(bool minimised) override {
        // Always this program's own executable: never one found in the current directory.
        QProcess process;
        process.setProgram(QCoreApplication::applicationFilePath());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (minimised) {
            environment.insert(QStringLiteral("FOLIANEX_SHOW"), QStringLiteral("minimized"));
        } else {
            // This process may have been started with the variable set, and the child would
            // inherit it and start minimised too.
            environment.remove(QStringLiteral("FOLIANEX_SHOW"));
        }
        process.setProcessEnvironment(environment);
        return process.startDetached();
    }

private:
    static bool AnyWindowAwaitingExposure() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // A window placed off the screen (the start-up's hidden pop-up) is never exposed.
            const QScreen* screen = widget->screen();
            // Windows that may never be exposed are left out, as one of them would make
            // KeepPainting wait its full 250 ms.
            if (widget->isVisible() && widget->windowHandle() && !widget->windowHandle()->isExposed() &&
                !widget->isMinimized() && screen && screen->geometry().intersects(widget->frameGeometry())) {
                return true;
            }
        }
        return false;
    }

    // Holds the timers without a Qt parent; StopTimer is what removes and frees them.
    std::map<std::pair<WindowHandle, int>, QTimer*> timers;
    long lastPaint = 0;
};

// Null selects the QtDesktop. The pointer is not owned, so an installed desktop must stay alive
// until it is replaced.
Desktop* installed = nullptr;

} // namespace

bool PaintingOnly() {
    return paintingOnly;
}

Desktop& GetDesktop() {
    // Never destroyed: windows released during the program's exit still stop their timers here.
    static QtDesktop* real = new QtDesktop;
    return installed ? *installed : *real;
}

// Timers already started on the QtDesktop stay there and keep running while another desktop is
// installed.
void SetDesktop(Desktop* desktop) {
    installed = desktop;
}

int MessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned flags) {
    return GetDesktop().MessageBox(owner, text, caption, flags);
}

void MessageBeep() {
    GetDesktop().Beep();
}

void KeepPainting(bool now) {
    GetDesktop().KeepPainting(now);
}

WaitCursor::WaitCursor() {
    GetDesktop().SetCursor(CursorShape::Wait);
    // Work that shows the wait cursor may take long: what is due is painted before it starts, and
    // work that makes a wait cursor as it goes (an import, per record) keeps the windows painting.
    GetDesktop().KeepPainting(false);
}
// Takes back the one cursor the constructor set, also when the work leaves by an exception.
WaitCursor::~WaitCursor() {
    GetDesktop().SetCursor(CursorShape::Arrow);
}

Rect WorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return {0, 0, 640, 480};
    }
    const QRect area = screen->availableGeometry();
    // QRect's right and bottom are the last pixels inside, while this Rect's edges lie just past
    // them: an area at (0, 24) of 1920 by 1056 gives {0, 24, 1920, 1080}.
    return {area.left(), area.top(), area.right() + 1, area.bottom() + 1};
}

} // namespace platform
