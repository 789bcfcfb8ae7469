#include "agent/skin/NoticeWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

NoticeWindow::NoticeWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_label(new QLabel(this)) {
    setObjectName("notice");
    m_label->setObjectName("noticeText");
    m_label->setMargin(16);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    setStyleSheet("QWidget#notice { border: 1px solid palette(mid); }");
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
}

void NoticeWindow::showText(const QString& text, int seconds) {
    m_label->setText(text);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    show();
    raise();
    if (seconds > 0) {
        m_timer.start(seconds * 1000);
    } else {
        m_timer.stop();
    }
}

QString NoticeWindow::text() const {
    return m_label->text();
}
