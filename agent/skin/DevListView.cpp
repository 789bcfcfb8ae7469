#include "agent/skin/DevListView.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

DevListView::DevListView() : m_list(new QComboBox(&m_dialog)) {
    m_dialog.setObjectName("devlistDialog");
    m_dialog.setWindowTitle("Tarnwick");
    m_list->setObjectName("devlist");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &m_dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &m_dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &m_dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&m_dialog);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

void DevListView::setItems(const std::vector<std::string>& names, int selected) {
    m_list->clear();
    for (const std::string& name : names) {
        m_list->addItem(QString::fromStdString(name));
    }
    m_list->setCurrentIndex(selected);
}

int DevListView::runModal() {
    return m_dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

int DevListView::selection() const {
    return m_list->currentIndex();
}
