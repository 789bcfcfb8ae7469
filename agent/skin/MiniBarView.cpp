#include "agent/skin/MiniBarView.h"

#include <QVBoxLayout>

#include "agent/skin/QtText.h"

MiniBarView::MiniBarView() : HiddenPanel(IDD_MINIBAR), m_text(new QLabel(this)) {
    m_text->setObjectName(QString::number(IDC_MINIBAR_TEXT));
    m_text->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(this))->addWidget(m_text);
}

void MiniBarView::setText(std::string_view text) {
    m_text->setText(qt(text));
}
