#include "printing/PrintSelectedDialog.h"

#include <utility>

#include "session/Session.h"

PrintSelectedDialog::PrintSelectedDialog(platform::Window& listWindow, Session& session,
                                         std::vector<std::int32_t> indices)
    : PrintDialog(listWindow, session, "PRINTSEL"), indices(std::move(indices)) {}

int PrintSelectedDialog::Run(platform::Window& listWindow, Session& session,
                             std::vector<std::int32_t> indices) {
    return PrintSelectedDialog(listWindow, session, std::move(indices)).Execute();
}

std::vector<std::int32_t> PrintSelectedDialog::Range() {
    const std::int32_t count = session.File().Count();
    std::vector<std::int32_t> range;
    for (std::int32_t index : indices) {
        if (index >= 0 && index < count) {
            range.push_back(index);
        }
    }
    return range;
}
