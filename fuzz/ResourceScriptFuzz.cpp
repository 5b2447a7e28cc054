// The resource script parser.

#include "FuzzSupport.h"

#include "platform/ResourceScript.h"

// Text that is no valid script ends in a ResourceScriptError, an expected result; any other
// exception leaves the function and stops the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const platform::ResourceScript script = platform::ParseResourceScript(Bytes(data, size));
        // Each dialog is looked up by its parsed name, whatever characters that holds.
        for (const platform::DialogTemplate& dialog : script.dialogs) {
            (void)script.FindDialog(dialog.name);
        }
        for (const platform::MenuTemplate& menu : script.menus) {
            (void)script.FindMenu(menu.name);
        }
    } catch (const platform::ResourceScriptError& error) {
        FUZZ_CHECK(error.line >= 0);
    }
    return 0;
}
