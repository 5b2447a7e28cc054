#include "platform/HelpWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

#include "platform/Window.h"

namespace platform {

namespace {

const QUrl IndexPage(QStringLiteral("qrc:/folian/help/index.html"));

// The guide's pages with the buttons a reader of linked pages expects: back, forward, contents.
class GuideWindow : public QWidget {
public:
    GuideWindow() {
        // Closing deletes the object, so it must be created with new and reached afterwards only
        // through a pointer that notices the deletion.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Folianex Help"));
        resize(680, 600);

        auto* back = Button(QStringLiteral("< Back"), QKeySequence::Back);
        auto* forward = Button(QStringLiteral("Forward >"), QKeySequence::Forward);
        auto* contents = Button(QStringLiteral("Contents"), QKeySequence(Qt::ALT | Qt::Key_Home));
        browser = new QTextBrowser(this);
        browser->setOpenExternalLinks(false);
        // There is no history yet; the browser signals only later changes, so the starting state
        // is set by hand.
        back->setEnabled(false);
        forward->setEnabled(false);
        connect(back, &QToolButton::clicked, browser, &QTextBrowser::backward);
        connect(forward, &QToolButton::clicked, browser, &QTextBrowser::forward);
        connect(contents, &QToolButton::clicked, this, [this] { browser->setSource(IndexPage); });
        connect(browser, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
        connect(browser, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
        // A page titled "Menus" gives "Folianex Help - Menus"; one without a title leaves the
        // plain name.
        connect(browser, &QTextBrowser::sourceChanged, this, [this] {
            const QString title = browser->documentTitle();
            setWindowTitle(title.isEmpty() ? QStringLiteral("Folianex Help")
                                           : QStringLiteral("Folianex Help - ") + title);
        });

        auto* buttons = new QHBoxLayout;
        buttons->addWidget(back);
        buttons->addWidget(forward);
        buttons->addWidget(contents);
        buttons->addStretch();
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addLayout(buttons);
        layout->addWidget(browser);
    }

    void ShowIndex() { browser->setSource(IndexPage); }
    // The reader scrolls with the keyboard at once, without a click into the text first.
    void FocusText() { browser->setFocus(Qt::OtherFocusReason); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // The text does not use Escape: it closes the guide, as it closes the program's dialogs.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    QToolButton* Button(const QString& text, const QKeySequence& shortcut) {
        auto* button = new QToolButton(this);
        // The text goes first: setText replaces the shortcut with the text's own mnemonic, or
        // clears it when there is none.
        button->setText(text);
        button->setShortcut(shortcut);
        return button;
    }

    QTextBrowser* browser = nullptr;
};

QPointer<GuideWindow> guide;

// The guide opens whole inside the screen: as large as it likes where there is room, beside the
// window it was asked from when it fits there, else in the middle of the screen.
void PlaceGuide(GuideWindow& window, const Window* owner) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    // Not shown yet, the window has no frame: room is kept for a title bar and borders.
    constexpr int FrameWidth = 12, FrameHeight = 40;
    const QRect area = screen->availableGeometry();
    const QSize size(std::min(window.width(), area.width() - FrameWidth),
                     std::min(window.height(), area.height() - FrameHeight));
    window.resize(size);
    const QSize framed = size + QSize(FrameWidth, FrameHeight);
    QPoint at(area.left() + (area.width() - framed.width()) / 2,
              area.top() + (area.height() - framed.height()) / 2);
    if (owner) {
        const Rect beside = owner->ScreenRect();
        if (beside.right + framed.width() <= area.right() + 1 &&
            beside.top + framed.height() <= area.bottom() + 1) {
            at = QPoint(beside.right, std::max(area.top(), beside.top));
        }
    }
    window.move(at);
}

} // namespace

void HelpWindow::ShowIndex(Window* owner) {
    if (!guide) {
        guide = new GuideWindow;
        PlaceGuide(*guide, owner);
    }
    guide->ShowIndex();
    guide->show();
    guide->raise();
    guide->activateWindow();
    guide->FocusText();
}

// A minimised guide still counts as shown.
bool HelpWindow::IsShown() {
    return guide && guide->isVisible();
}

} // namespace platform
