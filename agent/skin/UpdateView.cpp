#include "agent/skin/UpdateView.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "agent/core/AgentMessages.h"
#include "agent/core/windows/IMessageWindow.h"
#include "agent/skin/AppIcon.h"
#include "agent/skin/QtText.h"
#include "agent/skin/QueuePump.h"
#include "platform/msg/MessageRuntime.h"

using namespace tw::agent;

UpdateView::UpdateView(tw::msg::MessageRuntime& runtime, IMessageWindow& window)
    : m_runtime(runtime),
      m_window(window),
      m_progress(new QProgressBar(this)),
      m_status(new QLabel(this)),
      m_update(new QPushButton(this)),
      m_cancel(new QPushButton(tr("Cancel"), this)) {
    setObjectName(QString::number(IDD_UPDATE));
    setWindowIcon(appIcon());
    m_progress->setObjectName(QString::number(IDC_UPDATE_PROGRESS));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_status->setObjectName(QString::number(IDC_UPDATE_STATUS));
    m_status->setMinimumWidth(320);
    m_status->setWordWrap(true);
    m_update->setObjectName(QString::number(IDC_UPDATE_START));
    m_update->setDefault(true);
    m_cancel->setObjectName(QString::number(IDC_UPDATE_CANCEL));
    m_cancel->setAutoDefault(false);
    connect(m_update, &QPushButton::clicked, this, [this] { post(IDC_UPDATE_START); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { post(IDC_UPDATE_CANCEL); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_update);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
}

void UpdateView::setTexts(const UpdateTexts& texts) {
    setWindowTitle(qt(texts.title));
    m_update->setText(qt(texts.updateButton));
}

void UpdateView::setFont(std::string_view face, int size) {
    QFont font(qt(face));
    if (size > 0) {
        font.setPointSize(size);
    }
    font.setBold(true);
    QDialog::setFont(font);
}

void UpdateView::setStatus(std::string_view text) {
    m_status->setText(qt(text));
}

void UpdateView::setProgress(int percent) {
    m_progress->setValue(percent);
}

void UpdateView::showUpdateButton(bool show) {
    m_update->setVisible(show);
    if (show) {
        m_update->setFocus();
    }
}

void UpdateView::enableCancel(bool enable) {
    m_cancel->setEnabled(enable);
}

int UpdateView::runModal() {
    QueuePump pump(m_window, m_runtime, m_runtime.clock());
    return exec();
}

void UpdateView::endModal(int result) {
    done(result);
}

void UpdateView::closeEvent(QCloseEvent* event) {
    event->ignore();
    reject();
}

void UpdateView::reject() {
    if (m_cancel->isEnabled()) {
        post(IDC_UPDATE_CANCEL);
    }
}

void UpdateView::post(int controlId) {
    m_runtime.post(m_window.Queue(), WM_COMMAND, static_cast<std::uintptr_t>(controlId));
}
