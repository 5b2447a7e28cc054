#pragma once

#include "import/StoreImportHost.h"

#include <optional>
#include <string>
#include <string_view>

// An import with nobody to ask: the target is open before the run starts, so no dialog is ever due,
// and the run's message is kept for the caller to report.
class UnattendedImportHost : public StoreImportHost {
public:
    using StoreImportHost::StoreImportHost;

    void ShowWaitCursor() override {}
    void ShowMessage(std::string_view text, std::string_view) override { message = text; }

    std::string message;

protected:
    std::optional<std::string> AskTargetFile() override { return std::nullopt; }
    void TargetCreated(const std::string&) override {}
    void ShowRecord(std::int32_t) override {}
};
