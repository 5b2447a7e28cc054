// The start-up peer of bench/run.sh: a bare Qt program that shows a small dialog and exits once
// it is on screen. It lives in platform/ because only platform/ includes Qt.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle("About");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel("A bare dialog"));
    layout->addWidget(new QPushButton("OK"));
    dialog.show();
    QApplication::processEvents();
    return dialog.isVisible() ? 0 : 1;
}
