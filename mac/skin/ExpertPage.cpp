#include "mac/skin/ExpertPage.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "mac/core/MacContext.h"
#include "mac/skin/ClientsSheet.h"
#include "mac/skin/SheetText.h"
#include "mac/skin/SpecialKeySheet.h"

ExpertPage::ExpertPage(QWidget* parent, MacContext& context, ISheetPrompts& prompts)
    : QWidget(parent),
      m_context(context),
      m_prompts(prompts),
      m_page(context.config, context.bcm, prompts),
      m_clients(context.config, context.bcm, context.trans, prompts) {
    setObjectName("expertPage");
    const CLangLibrary& texts = context.texts;
    auto* layout = new QFormLayout(this);
    auto* name = new QHBoxLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName("expertName");
    auto* change = new QPushButton(sheetText(texts, "IDS_BUTTON_CHANGE"), this);
    change->setObjectName("expertNameChange");
    name->addWidget(m_name);
    name->addWidget(change);
    layout->addRow(sheetText(texts, "IDS_EXPERT_NOW_NAME"), name);
    auto* functions = new QVBoxLayout;
    m_function = new QButtonGroup(this);
    const char* labels[] = {"IDS_BASIC_COMBO", "IDS_BASIC_SELFNC_C", "IDS_BASIC_SELFNC_K",
                            "IDS_BASIC_SELFNC_M"};
    for (int function = 1; function <= 4; ++function) {
        auto* radio = new QRadioButton(sheetText(texts, labels[function - 1]), this);
        radio->setObjectName(QString("expertFunction%1").arg(function));
        m_function->addButton(radio, function);
        functions->addWidget(radio);
    }
    layout->addRow(sheetText(texts, "IDS_EXPERT_FUNCSEL_VAND"), functions);
    auto* buttons = new QHBoxLayout;
    auto* repair = new QPushButton(sheetText(texts, "IDS_BUTTON_SET"), this);
    repair->setObjectName("expertRepair");
    auto* clients = new QPushButton(sheetText(texts, "IDS_EXPERT_BLUETOOTH"), this);
    clients->setObjectName("expertClients");
    buttons->addWidget(repair);
    buttons->addWidget(clients);
    layout->addRow(buttons);

    connect(change, &QPushButton::clicked, this,
            [this] { m_page.OnChangeName(m_name->text().toStdWString()); });
    connect(repair, &QPushButton::clicked, this,
            [this] { m_page.OnRefresh(static_cast<std::uint32_t>(m_function->checkedId())); });
    connect(clients, &QPushButton::clicked, this, [this] {
        ClientsSheet sheet(this, m_clients, m_context.texts, [this] {
            SpecialKeySheet special(this, m_context.config, m_prompts, m_context.texts);
            special.exec();
        });
        sheet.exec();
    });
}

void ExpertPage::load() {
    const Expert_Setting::Values values = m_page.Load();
    m_name->setText(QString::fromStdWString(values.name));
    if (QAbstractButton* button = m_function->button(static_cast<int>(values.function)))
        button->setChecked(true);
}

void ExpertPage::save() {
    if (m_function->checkedId() > 0) m_page.Save(static_cast<std::uint32_t>(m_function->checkedId()));
}
