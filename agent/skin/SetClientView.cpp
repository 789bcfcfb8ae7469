#include "agent/skin/SetClientView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "agent/core/IAgentViews.h"
#include "agent/skin/HotkeyField.h"
#include "agent/skin/QtText.h"

using namespace tw::agent;

namespace {

constexpr std::array<int, 4> kCaptions = {IDC_CLIENT_NAME_CAPTION, IDC_CLIENT_HOTKEY_CAPTION,
                                          IDC_CLIENT_GROUP_CAPTION, IDC_CLIENT_UNPAIR_CAPTION};

// The status pictures: a lit dot for a slot with a client, a hollow one for a free slot.
QPixmap statusPicture(bool configured) {
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x1f, 0x5f, 0xb0));
    painter.setBrush(configured ? QBrush(QColor(0x2e, 0xa0, 0x43)) : QBrush(Qt::NoBrush));
    painter.drawEllipse(1, 1, 12, 12);
    return pixmap;
}

}  // namespace

SetClientView::SetClientView(ISetClientEvents& events)
    // Closing the window ends it as Cancel does; the agent closes it then.
    : ModelessView([&events] { events.OnCancel(); }),
      m_events(events),
      m_specialKeys(new QPushButton(this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
    setObjectName(QString::number(IDD_SET_CLIENT));
    auto* grid = new QGridLayout;
    for (std::size_t c = 0; c < m_captions.size(); ++c) {
        m_captions[c] = new QLabel(this);
        m_captions[c]->setObjectName(QString::number(kCaptions[c]));
        grid->addWidget(m_captions[c], 0, static_cast<int>(c) + 1);
    }
    for (int s = 0; s < kClientSlots; ++s) {
        Slot& slot = m_slots[s];
        slot.status = new QLabel(this);
        slot.status->setObjectName(QString::number(IDC_CLIENT_STATUS[s]));
        slot.name = new QLineEdit(this);
        slot.name->setObjectName(QString::number(IDC_CLIENT_NAME[s]));
        slot.hotkey = new HotkeyField(IDC_CLIENT_HOTKEY[s],
                                      std::bind_front(&ISetClientEvents::OnHotkeyKey, &m_events, s), this);
        slot.group = new QComboBox(this);
        slot.group->setObjectName(QString::number(IDC_CLIENT_GROUP[s]));
        slot.unpair = new QPushButton(this);
        slot.unpair->setObjectName(QString::number(IDC_CLIENT_UNPAIR[s]));
        slot.unpair->setAutoDefault(false);
        connect(slot.unpair, &QPushButton::clicked, this, [this, s] { m_events.OnUnpair(s); });
        grid->addWidget(slot.status, s + 1, 0);
        grid->addWidget(slot.name, s + 1, 1);
        grid->addWidget(slot.hotkey, s + 1, 2);
        grid->addWidget(slot.group, s + 1, 3);
        grid->addWidget(slot.unpair, s + 1, 4);
    }
    m_specialKeys->setObjectName(QString::number(IDC_CLIENT_SPECIAL_KEYS));
    m_ok->setObjectName(QString::number(IDOK));
    m_cancel->setObjectName(QString::number(IDCANCEL));
    for (QPushButton* button : {m_specialKeys, m_ok, m_cancel}) button->setAutoDefault(false);
    connect(m_specialKeys, &QPushButton::clicked, this, [this] { m_events.OnSpecialKeys(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { m_events.OnOk(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_events.OnCancel(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_specialKeys);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void SetClientView::setTexts(const SetClientTexts& texts) {
    setWindowTitle(qt(texts.caption));
    const std::array<const std::string*, 4> captions = {&texts.nameCaption, &texts.hotkeyCaption,
                                                        &texts.groupCaption, &texts.unpairCaption};
    for (std::size_t c = 0; c < m_captions.size(); ++c) m_captions[c]->setText(qt(*captions[c]));
    for (Slot& slot : m_slots) slot.unpair->setText(qt(texts.unpair));
    m_specialKeys->setText(qt(texts.specialKeys));
    m_ok->setText(qt(texts.ok));
    m_cancel->setText(qt(texts.cancel));
}

void SetClientView::setDialogFont(std::string_view face, int size) {
    QFont font(qt(face));
    font.setPointSize(size);
    for (Slot& slot : m_slots) {
        for (QWidget* field : {static_cast<QWidget*>(slot.name), static_cast<QWidget*>(slot.hotkey)})
            field->setFont(font);
    }
    QFont captions(qt(face));
    captions.setPointSize(12);
    for (QLabel* caption : m_captions) caption->setFont(captions);
}

void SetClientView::setSlot(int s, const ClientSlotView& view) {
    Slot& slot = m_slots[s];
    slot.status->setPixmap(statusPicture(view.configured));
    slot.status->setProperty("bitmap", view.configured ? IDB_CLIENT_CONFIGURED : IDB_CLIENT_FREE);
    slot.name->setText(qt(view.name));
    slot.hotkey->setText(qt(view.hotkey));
    slot.group->clear();
    for (const std::string& name : view.groupNames) slot.group->addItem(qt(name));
    slot.group->setCurrentIndex(view.configured ? view.group : -1);
    for (QWidget* control : {static_cast<QWidget*>(slot.name), static_cast<QWidget*>(slot.hotkey),
                             static_cast<QWidget*>(slot.group), static_cast<QWidget*>(slot.unpair)})
        control->setEnabled(view.configured);
}

std::string SetClientView::slotName(int slot) const {
    return utf8(m_slots[slot].name->text());
}

int SetClientView::slotGroup(int slot) const {
    return m_slots[slot].group->currentIndex();
}

void SetClientView::setHotkeyText(int slot, std::string_view text) {
    m_slots[slot].hotkey->setText(qt(text));
}

void SetClientView::moveFocus(bool forward) {
    focusNextPrevChild(forward);
}
