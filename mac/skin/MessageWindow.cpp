#include "mac/skin/MessageWindow.h"

#include <QApplication>
#include <QFile>
#include <QScreen>

MessageWindow::MessageWindow(const std::filesystem::path& file) {
    setObjectName("messageWindow");
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    setAlignment(Qt::AlignCenter);
    setMargin(24);
    setFrameStyle(QFrame::Box);
    QFile text(QString::fromStdString(file.string()));
    if (text.open(QIODevice::ReadOnly)) setText(QString::fromUtf8(text.readAll()));
    adjustSize();
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    // The window shows while the controller goes on working on the UI thread.
    QApplication::processEvents();
}
