#include "platform/testing/Keyboard.h"

#include <QApplication>
#include <QKeySequence>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "platform/QtSupport.h"

namespace platform::testing {

void PressKeys(Window& window, std::string_view keys) {
    const QKeySequence sequence = QKeySequence::fromString(QString::fromUtf8(keys.data(), keys.size()));
    QWidget* frame = WidgetOf(window);
    if (sequence.count() != 1 || !frame) {
        ADD_FAILURE() << "cannot press " << std::string(keys);
        return;
    }
    // A shortcut belongs to the active window, as the user's keys go to the window in front.
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != frame->window()) {
        target = frame;
    }
    const QKeyCombination key = sequence[0];
    QTest::keyClick(target, key.key(), key.keyboardModifiers());
}

} // namespace platform::testing
