#include "agent/skin/SetExpertView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "agent/core/IAgentViews.h"
#include "agent/skin/QtText.h"
#include "agent/skin/SetExpertPage.h"

SetExpertView::SetExpertView(ISetExpertEvents& events)
    : m_events(events),
      m_page(new SetExpertPage(events, this)),
      m_ok(new QPushButton(this)),
      m_close(new QPushButton(this)) {
    setObjectName("settings");
    m_ok->setObjectName(QString::number(IDOK));
    m_close->setObjectName(QString::number(IDCANCEL));
    for (QPushButton* button : {m_ok, m_close}) button->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, [this] { m_events.OnOk(); });
    connect(m_close, &QPushButton::clicked, this, [this] { m_events.OnCancel(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_page);
    layout->addLayout(buttons);
}

void SetExpertView::setTexts(const SetExpertTexts& texts) {
    setWindowTitle(qt(texts.caption));
    m_page->setTexts(texts);
    m_ok->setText(qt(texts.ok));
    m_close->setText(qt(texts.close));
}

void SetExpertView::setName(std::string_view name) {
    m_page->setName(name);
}

void SetExpertView::setFunction(std::uint32_t function) {
    m_page->setFunction(function);
}

int SetExpertView::runModal() {
    m_result = IDCANCEL;
    exec();
    return m_result;
}

void SetExpertView::endModal(int result) {
    m_result = result;
    done(result == IDOK ? Accepted : Rejected);
}

void SetExpertView::reject() {
    m_events.OnCancel();
}
