#include "mac/skin/PairingSheet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "agent/skin/QtText.h"

PairingSheet::PairingSheet(QWidget* parent, IPairingEvents& events) : QDialog(parent), m_events(events) {
    setObjectName("pairingSheet");
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    m_message = new QLabel(this);
    m_message->setObjectName("pairingMessage");
    m_message->setWordWrap(true);
    layout->addWidget(m_message);
    m_pin = new QLineEdit(this);
    m_pin->setObjectName("pinField");
    m_pin->setMaxLength(16);
    layout->addWidget(m_pin);
    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(this);
    m_ok->setObjectName("pairingOk");
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName("pairingCancel");
    m_cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    layout->addLayout(buttons);
    QObject::connect(m_ok, &QPushButton::clicked, [this] { m_events.doPairing(); });
    QObject::connect(m_cancel, &QPushButton::clicked, [this] { m_events.OnpairFail(); });
}

void PairingSheet::setTexts(std::string_view title, std::string_view message, std::string_view ok,
                            std::string_view cancel) {
    setWindowTitle(qt(title));
    m_message->setText(qt(message));
    m_ok->setText(qt(ok));
    m_cancel->setText(qt(cancel));
}

std::u16string PairingSheet::pin() const {
    const QString text = m_pin->text();
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

void PairingSheet::setWaiting(bool waiting) {
    m_ok->setEnabled(!waiting);
    m_pin->setReadOnly(waiting);
}

void PairingSheet::reject() {
    m_events.OnpairFail();
}
