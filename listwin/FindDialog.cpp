/*
 * Shows the last query and switch settings when the dialog opens, and on OK copies the controls
 * back into the shared FindState, so a cancelled dialog leaves that state as it was.
 */
#include "listwin/FindDialog.h"

#include "platform/Control.h"

using namespace platform;

FindDialog::FindDialog(Window* parent, FindState& state) : PatternDialog(parent, "FINDDLG"), state(state) {
    OnControl(IDOK, [this](int notification) {
        if (notification == BN_CLICKED) {
            // The controls are read while the dialog still exists.
            TakeQuery();
            EndDialog(IDOK);
        }
    });
}

void FindDialog::SetupWindow() {
    PatternDialog::SetupWindow();
    if (!state.LastQuery.empty()) {
        auto& field = ItemAs<Edit>(QueryField);
        field.SetText(state.LastQuery);
        // All of it, so that a new query typed at once replaces the old one instead of joining it.
        field.SetSelection(0, -1);
    }
    ItemAs<Button>(CaseSwitch).SetChecked(state.settings.CaseSensitive);
    ItemAs<Button>(AbstractSwitch).SetChecked(state.settings.SearchAbstract);
}

void FindDialog::TakeQuery() {
    state.LastQuery = ItemText(QueryField, static_cast<int>(MaxTypedQuery) + 1);
    state.settings.CaseSensitive = ItemAs<Button>(CaseSwitch).IsChecked();
    state.settings.SearchAbstract = ItemAs<Button>(AbstractSwitch).IsChecked();
    // Built last, since it depends on both the query and the case switch just stored.
    state.QueryText = FindQueryText(state.LastQuery, state.settings.CaseSensitive);
}
