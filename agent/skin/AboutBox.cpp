#include "agent/skin/AboutBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

AboutBox::AboutBox(const QString& title, const QString& text, bool ticker)
    : m_label(new QLabel(text, this)), m_text(text + "    ") {
    setObjectName("about");
    setWindowTitle(title);
    m_label->setObjectName("aboutText");
    m_label->setMinimumWidth(240);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(buttons);
    if (ticker) {
        connect(&m_ticker, &QTimer::timeout, this, [this] {
            m_text = m_text.mid(1) + m_text.left(1);
            m_label->setText(m_text);
        });
        m_ticker.start(150);
    }
}
