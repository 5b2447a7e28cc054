#include "platform/HelpWindow.h"

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace platform {

namespace {
QPointer<QTextBrowser> browser;
}

void HelpWindow::ShowIndex(Window*) {
    if (!browser) {
        browser = new QTextBrowser;
        browser->setAttribute(Qt::WA_DeleteOnClose);
        browser->setWindowTitle(QStringLiteral("Folianex Help"));
        browser->setOpenExternalLinks(false);
        browser->resize(640, 560);
    }
    browser->setSource(QUrl(QStringLiteral("qrc:/folian/help/index.html")));
    browser->show();
    browser->raise();
    browser->activateWindow();
}

bool HelpWindow::IsShown() { return browser && browser->isVisible(); }

} // namespace platform
