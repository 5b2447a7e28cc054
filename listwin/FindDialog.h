#pragma once

#include <string>

#include "dialogs/PatternDialog.h"
#include "listsearch/FindSearch.h"

// What the Find dialog keeps from one search to the next, for as long as the program runs.
struct FindState {
    std::string LastQuery; // as typed, at most 89 characters
    FindSettings settings;
    std::string QueryText; // the query searched for: LastQuery, upper-cased unless case-sensitive
};

// "FINDDLG": the query and the two switches. Find (IDOK) stores them in the state and sets its
// QueryText; the caller runs the search once the dialog has closed.
class FindDialog : public PatternDialog {
public:
    static constexpr int QueryField = 101;
    static constexpr int CaseSwitch = 104;
    static constexpr int AbstractSwitch = 105;

    FindDialog(platform::Window* parent, FindState& state);

protected:
    void SetupWindow() override;

private:
    void TakeQuery();

    FindState& state;
};
