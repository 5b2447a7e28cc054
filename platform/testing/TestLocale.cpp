/*
 * Swaps Qt's default locale for the life of an object. The default-constructed QLocale in Saved
 * captures the current default before the constructor's body replaces it.
 */
#include "platform/testing/TestLocale.h"

#include <QLocale>
#include <QString>

namespace platform::testing {

struct TestLocale::Saved {
    QLocale locale;
};

TestLocale::TestLocale(const std::string& name) : saved(std::make_unique<Saved>()) {
    QLocale::setDefault(QLocale(QString::fromStdString(name)));
}

TestLocale::~TestLocale() {
    QLocale::setDefault(saved->locale);
}

} // namespace platform::testing
