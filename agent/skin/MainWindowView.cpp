#include "agent/skin/MainWindowView.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "agent/core/AgentIds.h"
#include "agent/core/AgentMessages.h"
#include "platform/msg/MessageRuntime.h"

using namespace tw::agent;

namespace {

constexpr int kStatusLabels[] = {IDC_PRESENCE_LABEL, IDC_STATUS_LABEL, IDC_HOTKEY_LABEL, IDC_KEYMAP_LABEL};
constexpr int kClientLabels[] = {IDC_CLIENT1_LABEL, IDC_CLIENT2_LABEL, IDC_CLIENT3_LABEL, IDC_CLIENT4_LABEL};

}  // namespace

MainWindowView::MainWindowView(tw::msg::MessageRuntime& runtime, tw::msg::QueueId queue, const QString& title,
                               const QString& aboutText)
    : m_runtime(runtime), m_queue(queue), m_aboutText(aboutText) {
    setObjectName(QString::number(IDD_MAIN));
    setWindowTitle(title);

    auto* status = new QFormLayout;
    status->addRow("Tarnwick", addLabel(IDC_PRESENCE_LABEL));
    status->addRow("Bluetooth", addLabel(IDC_STATUS_LABEL));
    status->addRow("Hotkey", addLabel(IDC_HOTKEY_LABEL));
    status->addRow("", addLabel(IDC_KEYMAP_LABEL));

    auto* clients = new QGroupBox;
    auto* clientList = new QVBoxLayout(clients);
    for (int id : kClientLabels) {
        clientList->addWidget(addLabel(id));
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton(IDC_CONNECT_BUTTON, "+"));
    buttons->addWidget(addButton(IDC_SETTINGS_BUTTON, "..."));
    buttons->addStretch();
    buttons->addWidget(addButton(IDC_CLOSE_BUTTON, "_"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(status);
    layout->addWidget(clients);
    layout->addLayout(buttons);
    layout->addWidget(addLabel(IDC_HIDDEN_ON_START));
    setMinimumWidth(320);
}

QLabel* MainWindowView::addLabel(int controlId) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::number(controlId));
    m_labels[controlId] = label;
    return label;
}

QPushButton* MainWindowView::addButton(int controlId, const QString& text) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::number(controlId));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, controlId] { post(WM_COMMAND, controlId); });
    return button;
}

QLabel* MainWindowView::label(int controlId) const {
    const auto it = m_labels.find(controlId);
    return it == m_labels.end() ? nullptr : it->second;
}

void MainWindowView::setLabelFont(const QString& face, int size) {
    QFont normal(face);
    if (size > 0) {
        normal.setPointSize(size);
    }
    QFont bold = normal;
    bold.setWeight(QFont::Bold);
    for (int id : kClientLabels) {
        m_labels[id]->setFont(normal);
    }
    for (int id : kStatusLabels) {
        m_labels[id]->setFont(bold);
    }
}

void MainWindowView::post(std::uint32_t message, std::uintptr_t wParam) {
    m_runtime.post(m_queue, message, wParam);
}

void MainWindowView::closeEvent(QCloseEvent* event) {
    // The agent decides: hide to the tray, or leave when only Ctrl is held.
    event->ignore();
    post(WM_COMMAND, IDC_CLOSE_BUTTON);
}

void MainWindowView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        return;
    }
    QDialog::keyPressEvent(event);
}

void MainWindowView::contextMenuEvent(QContextMenuEvent* event) {
    if (m_aboutText.isEmpty()) {
        return;
    }
    QMenu menu(this);
    menu.addAction(m_aboutText, this, [this] { post(WM_SYSCOMMAND, IDM_ABOUT); });
    menu.exec(event->globalPos());
}
