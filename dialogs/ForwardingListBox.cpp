/*
 * Passes right-button presses on to the parent with their parameters unchanged; the handler refers
 * to the parent, which must outlive it.
 */
#include "dialogs/ForwardingListBox.h"

#include "platform/Control.h"

using namespace platform;

ForwardingListBox::ForwardingListBox(Window& parent, int id) : listBox(parent.ItemAs<ListBox>(id)) {
    listBox.OnMessage(WM_RBUTTONDOWN, [&parent](const Message& message) {
        parent.SendMessage(WM_RBUTTONDOWN, message.wParam, message.lParam);
        return LResult(0);
    });
}
