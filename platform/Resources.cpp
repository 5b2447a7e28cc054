/*
 * Loads the resource script built into the program on the first call and gives later callers the
 * same object. The static is initialised once even with several threads, and a missing or faulty
 * script ends the program, so callers need no error path.
 */
#include <QFile>

#include <cstdio>
#include <cstdlib>

#include "platform/ResourceScript.h"

namespace platform {

const ResourceScript& Resources() {
    static const ResourceScript script = [] {
        QFile file(QStringLiteral(":/folian/folian.res"));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "folian: the program's resources are missing\n");
            std::abort();
        }
        QByteArray text = file.readAll();
        try {
            return ParseResourceScript(std::string_view(text.constData(), static_cast<size_t>(text.size())));
        } catch (const ResourceScriptError& error) {
            std::fprintf(stderr, "folian: resource script, %s\n", error.what());
            std::abort();
        }
    }();
    return script;
}

} // namespace platform
