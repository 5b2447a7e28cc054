#include "platform/testing/Keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "platform/Control.h"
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

void TypeCharacters(Window& window, int id, std::string_view utf8) {
    QWidget* control = WidgetOf(window.Item(id));
    if (!control) {
        ADD_FAILURE() << "no control " << id << " to type into";
        return;
    }
    control->setFocus();
    // QTest's own typing knows only ASCII: each character goes as a key of unknown code with its text.
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length - 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QCoreApplication::sendEvent(control, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QCoreApplication::sendEvent(control, &release);
    }
}

} // namespace platform::testing
