#include "agent/skin/QtUserNotice.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>

void QtUserNotice::show(Kind kind, std::string_view title, std::string_view text) {
    const QString caption = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
    const QString message = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const auto icon = kind == Kind::Error     ? QMessageBox::Critical
                      : kind == Kind::Warning ? QMessageBox::Warning
                                              : QMessageBox::Information;
    const auto showBox = [&] {
        QMessageBox box(icon, caption, message);
        box.setObjectName("messageBox");
        box.exec();
    };
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() == app->thread()) {
        showBox();
    } else {
        QMetaObject::invokeMethod(app, showBox, Qt::BlockingQueuedConnection);
    }
}
