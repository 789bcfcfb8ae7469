#include "agent/skin/LockStateView.h"

#include <QGridLayout>

#include "agent/skin/QtText.h"

LockStateView::LockStateView() : HiddenPanel(IDD_LOCK_STATE) {
    constexpr int kValueIds[] = {IDC_LOCK_NUM_VALUE, IDC_LOCK_CAPS_VALUE, IDC_LOCK_SCROLL_VALUE};
    auto* grid = new QGridLayout(this);
    for (int row = 0; row < 3; ++row) {
        m_captions[row] = new QLabel(this);
        m_values[row] = new QLabel(this);
        m_values[row]->setObjectName(QString::number(kValueIds[row]));
        grid->addWidget(m_captions[row], row, 0);
        grid->addWidget(m_values[row], row, 1);
    }
}

void LockStateView::setCaptions(const std::array<std::string, 3>& captions) {
    for (std::size_t row = 0; row < captions.size(); ++row) m_captions[row]->setText(qt(captions[row]));
}

void LockStateView::setValues(const std::array<std::string, 3>& values) {
    for (std::size_t row = 0; row < values.size(); ++row) m_values[row]->setText(qt(values[row]));
}
