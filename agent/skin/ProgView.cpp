#include "agent/skin/ProgView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "agent/core/IAgentViews.h"
#include "agent/skin/QtText.h"

using namespace tw::agent;

ProgView::ProgView(IProgEvents& events)
    : m_events(events),
      m_prompt(new QLabel(this)),
      m_bar(new QProgressBar(this)),
      m_remaining(new QLabel(this)),
      m_stop(new QPushButton(this)) {
    setObjectName(QString::number(IDD_PROG));
    m_bar->setObjectName(QString::number(IDC_PROG_BAR));
    m_bar->setTextVisible(false);
    m_remaining->setObjectName("remaining");
    m_stop->setObjectName(QString::number(IDC_PROG_STOP));
    m_stop->setAutoDefault(false);
    connect(m_stop, &QPushButton::clicked, this, [this] { m_events.OnStop(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_remaining);
    buttons->addStretch();
    buttons->addWidget(m_stop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

void ProgView::setTexts(const ProgTexts& texts) {
    setWindowTitle(qt(texts.caption));
    m_prompt->setText(qt(texts.prompt));
    m_stop->setText(qt(texts.stop));
}

void ProgView::setRange(int low, int high) {
    m_bar->setRange(low, high);
}

void ProgView::setPosition(int position) {
    m_bar->setValue(position);
}

void ProgView::setRemaining(std::string_view text) {
    m_remaining->setText(qt(text));
}

int ProgView::runModal() {
    m_result = IDCANCEL;
    exec();
    return m_result;
}

void ProgView::endModal(int result) {
    m_result = result;
    done(result == IDOK ? Accepted : Rejected);
}

void ProgView::reject() {
    m_events.OnStop();
}
