#include "mac/skin/SettingsSheetView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "agent/skin/QtText.h"
#include "mac/core/MacContext.h"
#include "mac/core/SettingsServices.h"
#include "mac/skin/BasicPage.h"
#include "mac/skin/ExpertPage.h"
#include "mac/skin/InfoPage.h"
#include "mac/skin/InputPage.h"
#include "mac/skin/PastePage.h"

SettingsSheetView::SettingsSheetView(QWidget* parent, ISettingsSheetEvents& events,
                                     SettingsServices& services, std::string_view title, std::string_view ok,
                                     std::string_view cancel)
    : QDialog(parent),
      m_events(events),
      m_prompts(*services.views, services.control, services.context.texts) {
    setObjectName("settingsSheet");
    setWindowTitle(qt(title));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName("settingsPages");
    MacContext& context = services.context;
    m_basic = new BasicPage(m_pages, context.config, m_prompts, context.texts);
    m_expert = new ExpertPage(m_pages, context, m_prompts);
    m_input = new InputPage(m_pages, context, m_prompts);
    m_paste = new PastePage(m_pages, context.config, context.texts);
    m_info = new InfoPage(m_pages, services, m_prompts);
    for (QWidget* page :
         {static_cast<QWidget*>(m_basic), static_cast<QWidget*>(m_expert), static_cast<QWidget*>(m_input),
          static_cast<QWidget*>(m_paste), static_cast<QWidget*>(m_info)}) {
        m_pages->addTab(page, QString());
    }
    m_pages->removeTab(m_pages->indexOf(m_paste));
    m_paste->hide();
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
    for (int i = 0; i < static_cast<int>(titles.size()) && i < m_pages->count(); ++i) {
        m_pages->setTabText(i, qt(titles[i]));
    }
}

void SettingsSheetView::loadPages() {
    m_basic->load();
    m_expert->load();
    m_input->load();
    m_paste->load();
    m_info->load();
}

void SettingsSheetView::savePages() {
    m_basic->save();
    m_expert->save();
    m_input->save();
}

void SettingsSheetView::reject() {
    m_events.OnSetFail();
}
