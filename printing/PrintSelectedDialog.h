#pragma once

#include <cstdint>
#include <vector>

#include "printing/PrintDialog.h"

// "Print Selected Items" (PRINTSEL): prints the references tagged in a list window, in the list's
// order, each numbered by its own place in the file.
class PrintSelectedDialog : public PrintDialog {
public:
    PrintSelectedDialog(platform::Window& listWindow, const ReferenceStore& store,
                        std::vector<std::int32_t> indices);

    // For the list window's Print Selected Items...: indices are the item values of the tagged
    // lines (TaggedItems, at most 1000), top to bottom. Returns IDOK after printing.
    static int Run(platform::Window& listWindow, const ReferenceStore& store,
                   std::vector<std::int32_t> indices);

protected:
    std::vector<std::int32_t> Range() override;

private:
    std::vector<std::int32_t> indices;
};
