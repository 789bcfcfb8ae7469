#include "mac/skin/SettingsSheetView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "agent/skin/QtText.h"

SettingsSheetView::SettingsSheetView(QWidget* parent, ISettingsSheetEvents& events, std::string_view title,
                                     std::string_view ok, std::string_view cancel)
    : QDialog(parent), m_events(events) {
    setObjectName("settingsSheet");
    setWindowTitle(qt(title));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName("settingsPages");
    layout->addWidget(m_pages);
    auto* buttons = new QHBoxLayout;
    auto* okButton = new QPushButton(qt(ok), this);
    okButton->setObjectName("settingsOk");
    okButton->setDefault(true);
    auto* cancelButton = new QPushButton(qt(cancel), this);
    cancelButton->setObjectName("settingsCancel");
    cancelButton->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(okButton);
    layout->addLayout(buttons);
    QObject::connect(okButton, &QPushButton::clicked, [this] { m_events.OnSetSucc(); });
    QObject::connect(cancelButton, &QPushButton::clicked, [this] { m_events.OnSetFail(); });
}

void SettingsSheetView::setPageTitles(const std::vector<std::string>& titles) {
    while (m_pages->count() < static_cast<int>(titles.size()))
        m_pages->addTab(new QWidget(m_pages), QString());
    for (int i = 0; i < static_cast<int>(titles.size()); ++i) m_pages->setTabText(i, qt(titles[i]));
}

void SettingsSheetView::reject() {
    m_events.OnSetFail();
}
