/*
 * Gives window tests a real QApplication and lets them act on what lies outside the program's
 * controls: the close box, activation and the help window. StartTestApplication comes first, since
 * the widget functions need the application. Its handler collects fatal errors until
 * TakeFatalErrors empties the list. The help functions look the window up anew at each call.
 */
#include "platform/testing/TestApplication.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/Printer.h"
#include "platform/QtSupport.h"

namespace platform::testing {

namespace {
bool expectingFatalErrors = false;
std::vector<std::string> fatalErrors;
} // namespace

void StartTestApplication(int& argc, char** argv) {
    // Made once and never deleted; Qt keeps the reference to argc, so argc and argv must outlive
    // it.
    static QApplication* application = new QApplication(argc, argv);
    // No window test may reach a real printer.
    UseSystemPrinters(false);
    (void)application;
    Application::SetFatalErrorHandler([](const std::string& text) {
        // Stored whether expected or not, so a test can check the text.
        fatalErrors.push_back(text);
        if (!expectingFatalErrors) {
            ADD_FAILURE() << "the program reported a fatal error: " << text;
        }
    });
}

void ProcessMessages() {
    Application::ProcessMessages();
}

void ExpectFatalErrors(bool expect) {
    expectingFatalErrors = expect;
}

std::vector<std::string> TakeFatalErrors() {
    return std::exchange(fatalErrors, {});
}

void QueueCloseBox(Window& window) {
    // Qt deletes a posted event itself, so it must come from new.
    QCoreApplication::postEvent(WidgetOf(window), new QCloseEvent);
}

void GiveActivation(Window& window) {
    QApplication::setActiveWindow(WidgetOf(window));
}

namespace {
// The first visible top-level window with a text browser in it counts as the help window.
QTextBrowser* HelpText() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            if (auto* text = widget->findChild<QTextBrowser*>()) {
                return text;
            }
        }
    }
    return nullptr;
}
} // namespace

bool HelpTextHasFocus() {
    QTextBrowser* text = HelpText();
    // Asks the window for its own focus widget, which it remembers even while inactive.
    return text && text->window()->focusWidget() == text;
}

void PressKeyInHelp(std::string_view keys) {
    QTextBrowser* text = HelpText();
    if (!text) {
        ADD_FAILURE() << "no help window is shown";
        return;
    }
    QWidget* window = text->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    const QKeySequence sequence = QKeySequence::fromString(QString::fromUtf8(keys.data(), keys.size()));
    QTest::keyClick(target, sequence[0].key(), sequence[0].keyboardModifiers());
}

Rect HelpWindowRect() {
    QTextBrowser* text = HelpText();
    if (!text) {
        return {};
    }
    const QRect frame = text->window()->frameGeometry();
    // QRect's right() is left + width - 1: left 10 and width 100 give 109, returned as 110.
    return {frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1};
}

int HelpScrollPosition() {
    QTextBrowser* text = HelpText();
    // -1 means no help window; 0 is the top of the text.
    return text ? text->verticalScrollBar()->value() : -1;
}

} // namespace platform::testing
