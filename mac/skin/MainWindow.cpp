#include "mac/skin/MainWindow.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>

#include "agent/skin/QtText.h"

MainWindow::MainWindow(IMainWindowEvents& events) : m_events(events) {
    setObjectName("mainWindow");
    auto* layout = new QVBoxLayout(this);
    m_connectStatus = label(MainText::ConnectStatus, "connectStatus");
    layout->addWidget(m_connectStatus);
    auto* status = new QGridLayout;
    const std::pair<MainText, MainText> rows[] = {{MainText::UsbTitle, MainText::UsbState},
                                                  {MainText::BluetoothTitle, MainText::BluetoothState}};
    const char* names[][2] = {{"usbTitle", "usbState"}, {"bluetoothTitle", "bluetoothState"}};
    for (int row = 0; row < 2; ++row) {
        status->addWidget(label(rows[row].first, names[row][0]), row, 0);
        status->addWidget(label(rows[row].second, names[row][1]), row, 1);
    }
    layout->addLayout(status);
    m_settingsStatus = label(MainText::SettingsStatus, "settingsStatus");
    layout->addWidget(m_settingsStatus);
    auto* settings = new QGridLayout;
    settings->addWidget(label(MainText::KeyMapTitle, "keyMapTitle"), 0, 0);
    settings->addWidget(label(MainText::KeyMapState, "keyMapState"), 0, 1);
    settings->addWidget(label(MainText::HotkeyTitle, "hotkeyTitle"), 1, 0);
    settings->addWidget(label(MainText::HotkeyState, "hotkeyState"), 1, 1);
    layout->addLayout(settings);

    auto* buttons = new QHBoxLayout;
    const std::tuple<MainText, const char*, void (IMainWindowEvents::*)()> kinds[] = {
        {MainText::TextButton, "textButton", &IMainWindowEvents::OnTexting},
        {MainText::ConnectButton, "connectButton", &IMainWindowEvents::OnPairing},
        {MainText::SettingsButton, "settingsButton", &IMainWindowEvents::OnSetting}};
    for (const auto& [which, name, action] : kinds) {
        auto* button = new QPushButton(this);
        button->setObjectName(name);
        QObject::connect(button, &QPushButton::clicked, [this, action = action] { (m_events.*action)(); });
        buttons->addWidget(button);
        m_buttons[which] = button;
    }
    layout->addLayout(buttons);
    // The usual keys of a preferences window and of a new text.
    QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma), this), &QShortcut::activated,
                     [this] { m_events.OnSetting(); });
    QObject::connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this), &QShortcut::activated,
                     [this] { m_events.OnTexting(); });
}

QLabel* MainWindow::label(MainText which, const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    m_labels[which] = l;
    return l;
}

void MainWindow::setText(MainText which, std::string_view text) {
    if (which == MainText::WindowTitle) {
        setWindowTitle(qt(text));
    } else if (const auto button = m_buttons.find(which); button != m_buttons.end()) {
        button->second->setText(qt(text));
    } else if (const auto l = m_labels.find(which); l != m_labels.end()) {
        l->second->setText(qt(text));
    }
}

void MainWindow::setLabelFont(std::string_view face, int size) {
    const QString family =
        QFontDatabase::families().contains(qt(face)) ? qt(face) : QStringLiteral("Helvetica");
    QFont font(family);
    if (size > 0) font.setPointSize(size);
    for (auto& [which, l] : m_labels) {
        QFont labelFont = font;
        labelFont.setBold(l == m_connectStatus || l == m_settingsStatus);
        l->setFont(labelFont);
    }
}

void MainWindow::show() {
    QWidget::show();
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_events.windowShouldClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}
