#include "mac/skin/InfoPage.h"

#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "mac/core/AutoUpdater.h"
#include "mac/core/ISheetPrompts.h"
#include "mac/core/MacContext.h"
#include "mac/core/SettingsServices.h"
#include "mac/core/TarnwickControl.h"
#include "mac/skin/SheetText.h"
#include "mac/skin/UpdateSheetView.h"
#include "platform/sys/IWebBrowser.h"

InfoPage::InfoPage(QWidget* parent, SettingsServices& services, ISheetPrompts& prompts)
    : QWidget(parent), m_services(services), m_prompts(prompts), m_page(services.context.config) {
    setObjectName("infoPage");
    const CLangLibrary& texts = services.context.texts;
    auto* layout = new QFormLayout(this);
    layout->addRow(new QLabel(sheetText(texts, "IDS_INFO_SYSTEM_INFO"), this));
    m_name = new QLabel(this);
    m_name->setObjectName("infoName");
    layout->addRow(sheetText(texts, "IDS_INFO_SYSTEM_DEVICE"), m_name);
    m_mac = new QLabel(this);
    m_mac->setObjectName("infoMac");
    layout->addRow(sheetText(texts, "IDS_INFO_SYSTEM_MAC"), m_mac);
    m_version = new QLabel(this);
    m_version->setObjectName("infoVersion");
    layout->addRow(sheetText(texts, "IDS_INFO_VERSION_TITLE"), m_version);
    auto* homePage =
        new QLabel(QString("<a href=\"home\">%1</a>").arg(sheetText(texts, "IDS_HOMEPAGE_ADDR_VAND")), this);
    homePage->setObjectName("infoHomepage");
    layout->addRow(sheetText(texts, "IDS_INFO_HOMEPAGE"), homePage);
    auto* update = new QPushButton(sheetText(texts, "IDS_BUTTON_UPDATE"), this);
    update->setObjectName("infoUpdate");
    layout->addRow(update);
    connect(homePage, &QLabel::linkActivated, this, [this] {
        if (m_services.browser) m_services.browser->open(m_services.homePage);
    });
    connect(update, &QPushButton::clicked, this, [this] { OnUpdate(); });
}

void InfoPage::load() {
    const Info_Setting::Values values = m_page.Load();
    m_name->setText(QString::fromStdWString(values.deviceName));
    m_mac->setText(QString::fromStdWString(values.deviceMac));
    m_version->setText(QString::fromStdWString(values.version));
}

void InfoPage::OnUpdate() {
    MacContext& context = m_services.context;
    if (!m_services.http || !m_services.starter) {
        m_prompts.alert("IDS_UPDATE_MSG11");
        return;
    }
    static bool testModeShown = false;
    if (m_services.updateTestMode && !testModeShown) {
        testModeShown = true;
        QMessageBox box(this);
        box.setObjectName("updateTestMode");
        box.setWindowTitle("Update Test Mode");
        box.setText(qt(m_services.updateServer));
        box.addButton("OK", QMessageBox::AcceptRole);
        box.exec();
    }
    AutoUpdater updater(*m_services.http, m_services.releaseKey, m_services.updateServer, context.version);
    UpdateSheetView sheet(this, updater,
                          {context.config, context.trans, context.keyMap, *m_services.starter,
                           m_services.downloadRoot, m_services.endForUpdate},
                          m_prompts, context.texts);
    sheet.run();
}
