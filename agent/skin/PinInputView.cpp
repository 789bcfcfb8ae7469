#include "agent/skin/PinInputView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "agent/core/IAgentViews.h"
#include "agent/skin/QtText.h"

using namespace tw::agent;

namespace {

// A Bluetooth PIN has at most 16 characters.
constexpr int kMaxPin = 16;

}  // namespace

PinInputView::PinInputView()
    : m_prompt(new QLabel(this)),
      m_pin(new QLineEdit(this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
    setObjectName(QString::number(IDD_PIN_INPUT));
    m_pin->setObjectName(QString::number(IDC_PIN_EDIT));
    m_pin->setMaxLength(kMaxPin);
    m_pin->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_pin));
    m_ok->setObjectName(QString::number(IDOK));
    m_cancel->setObjectName(QString::number(IDCANCEL));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_pin);
    layout->addLayout(buttons);
}

void PinInputView::setTexts(const PinInputTexts& texts) {
    setWindowTitle(qt(texts.caption));
    m_prompt->setText(qt(texts.prompt));
    m_ok->setText(qt(texts.ok));
    m_cancel->setText(qt(texts.cancel));
}

int PinInputView::runModal() {
    m_pin->setFocus();
    return exec() == Accepted ? IDOK : IDCANCEL;
}

void PinInputView::endModal(int result) {
    done(result == IDOK ? Accepted : Rejected);
}

std::string PinInputView::pin() const {
    return utf8(m_pin->text());
}
