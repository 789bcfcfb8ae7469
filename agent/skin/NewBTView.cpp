#include "agent/skin/NewBTView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "agent/core/IAgentViews.h"
#include "agent/skin/HotkeyField.h"
#include "agent/skin/QtText.h"

using namespace tw::agent;

NewBTView::NewBTView(INewBTEvents& events)
    : ModelessView([&events] { events.OnClose(); }),
      m_events(events),
      m_caption(new QLabel(this)),
      m_nameLabel(new QLabel(this)),
      m_name(new QLineEdit(this)),
      m_hotkeyLabel(new QLabel(this)),
      m_hotkey(
          new HotkeyField(IDC_NEW_BT_HOTKEY, std::bind_front(&INewBTEvents::OnHotkeyKey, &m_events), this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
    setObjectName(QString::number(IDD_NEW_BT));
    m_caption->setObjectName("caption");
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_name->setObjectName(QString::number(IDC_NEW_BT_NAME));
    m_ok->setObjectName(QString::number(IDOK));
    m_cancel->setObjectName(QString::number(IDCANCEL));
    for (QPushButton* button : {m_ok, m_cancel}) {
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this] { m_events.OnClose(); });
    }
    auto* fields = new QFormLayout;
    fields->addRow(m_nameLabel, m_name);
    fields->addRow(m_hotkeyLabel, m_hotkey);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

void NewBTView::setTexts(const NewBTTexts& texts) {
    setWindowTitle(qt(texts.caption));
    m_caption->setText(qt(texts.caption));
    m_nameLabel->setText(qt(texts.nameLabel));
    m_hotkeyLabel->setText(qt(texts.hotkeyLabel));
    m_ok->setText(qt(texts.ok));
    m_cancel->setText(qt(texts.cancel));
}

void NewBTView::setHotkeyText(std::string_view text) {
    m_hotkey->setText(qt(text));
}

void NewBTView::moveFocus(bool forward) {
    focusNextPrevChild(forward);
}
