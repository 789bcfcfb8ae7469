#include "agent/skin/HotKeyView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "agent/core/IAgentViews.h"
#include "agent/skin/HotkeyField.h"
#include "agent/skin/QtText.h"

using namespace tw::agent;

HotKeyView::HotKeyView(IHotKeyEvents& events)
    : m_events(events),
      m_caption(new QLabel(this)),
      m_name(new HotkeyField(IDC_HOTKEY_NAME, std::bind_front(&IHotKeyEvents::OnNameKey, &m_events), this)),
      m_disconnectUse(new QCheckBox(this)),
      m_disconnect(new HotkeyField(IDC_HOTKEY_DISCONNECT,
                                   std::bind_front(&IHotKeyEvents::OnDisconnectKey, &m_events), this)),
      m_change(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
    setObjectName(QString::number(IDD_HOTKEY));
    m_caption->setObjectName(QString::number(IDC_HOTKEY_CAPTION));
    m_disconnectUse->setObjectName(QString::number(IDC_HOTKEY_DISCONNECT_USE));
    m_change->setObjectName(QString::number(IDOK));
    m_cancel->setObjectName(QString::number(IDCANCEL));
    for (QPushButton* button : {m_change, m_cancel}) button->setAutoDefault(false);
    connect(m_disconnectUse, &QCheckBox::clicked, this,
            [this](bool checked) { m_events.OnDisconnectUse(checked); });
    connect(m_change, &QPushButton::clicked, this, [this] { m_events.OnOk(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_events.OnCancel(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_change);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_name);
    layout->addWidget(m_disconnectUse);
    layout->addWidget(m_disconnect);
    layout->addLayout(buttons);
    resize(320, 180);
}

void HotKeyView::setTexts(const HotKeyTexts& texts) {
    setWindowTitle(qt(texts.caption));
    m_caption->setText(qt(texts.hotkeyCaption));
    m_disconnectUse->setText(qt(texts.disconnectUse));
    m_change->setText(qt(texts.change));
    m_cancel->setText(qt(texts.cancel));
}

void HotKeyView::setDialogFont(std::string_view face, int size) {
    QFont font = this->font();
    if (!face.empty()) font.setFamily(qt(face));
    if (size > 0) font.setPointSize(size);
    setFont(font);
}

HotkeyField* HotKeyView::field(Field which) const {
    return which == Field::Name ? m_name : m_disconnect;
}

void HotKeyView::setFieldText(Field which, std::string_view text) {
    field(which)->setText(qt(text));
}

void HotKeyView::setDisconnectUse(bool checked) {
    m_disconnectUse->setChecked(checked);
}

void HotKeyView::setDisconnectEnabled(bool enabled) {
    m_disconnect->setEnabled(enabled);
}

void HotKeyView::focusAfter(Field, bool backwards) {
    focusNextPrevChild(!backwards);
}

int HotKeyView::runModal() {
    m_result = IDCANCEL;
    exec();
    return m_result;
}

void HotKeyView::endModal(int result) {
    m_result = result;
    done(result == IDOK ? Accepted : Rejected);
}

void HotKeyView::reject() {
    m_events.OnCancel();
}
