/*
 * Reuses the print dialog with another resource and a fixed list of indices, which Range returns
 * in place of the choice made with the buttons.
 */
#include "printing/PrintSelectedDialog.h"

#include <utility>

PrintSelectedDialog::PrintSelectedDialog(platform::Window& listWindow, const ReferenceStore& store,
                                         std::vector<std::int32_t> indices)
    : PrintDialog(listWindow, store, "PRINTSEL"), indices(std::move(indices)) {}

int PrintSelectedDialog::Run(platform::Window& listWindow, const ReferenceStore& store,
                             std::vector<std::int32_t> indices) {
    return PrintSelectedDialog(listWindow, store, std::move(indices)).Execute();
}

std::vector<std::int32_t> PrintSelectedDialog::Range() {
    const std::int32_t count = store.file.Count();
    std::vector<std::int32_t> range;
    for (std::int32_t index : indices) {
        // Indices outside the file are skipped, order and repeats are kept: with 5 references, 4,
        // 7, 1 becomes 4, 1.
        if (index >= 0 && index < count) {
            range.push_back(index);
        }
    }
    return range;
}
