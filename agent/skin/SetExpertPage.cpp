#include "agent/skin/SetExpertPage.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "agent/skin/QtText.h"

using namespace tw::agent;

SetExpertPage::SetExpertPage(ISetExpertEvents& events, QWidget* parent)
    : QWidget(parent),
      m_events(events),
      m_nameCaption(new QLabel(this)),
      m_name(new QLineEdit(this)),
      m_rename(new QPushButton(this)),
      m_functionCaption(new QLabel(this)),
      m_repair(new QPushButton(this)),
      m_clients(new QPushButton(this)) {
    setObjectName(QString::number(IDD_SET_EXPERT));
    m_nameCaption->setObjectName(QString::number(IDC_EXPERT_NAME_CAPTION));
    m_functionCaption->setObjectName(QString::number(IDC_EXPERT_FUNCTION_CAPTION));
    for (QLabel* caption : {m_nameCaption, m_functionCaption}) {
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
    }
    m_name->setObjectName(QString::number(IDC_EXPERT_NAME));
    m_rename->setObjectName(QString::number(IDC_EXPERT_RENAME));
    m_repair->setObjectName(QString::number(IDC_EXPERT_REPAIR));
    m_clients->setObjectName(QString::number(IDC_EXPERT_CLIENTS));
    for (QPushButton* button : {m_rename, m_repair, m_clients}) button->setAutoDefault(false);
    connect(m_rename, &QPushButton::clicked, this, [this] { m_events.OnRename(utf8(m_name->text())); });
    connect(m_repair, &QPushButton::clicked, this, [this] { m_events.OnRepair(); });
    connect(m_clients, &QPushButton::clicked, this, [this] { m_events.OnClientSetup(); });

    auto* radios = new QButtonGroup(this);
    auto* functionGrid = new QGridLayout;
    for (std::size_t f = 0; f < m_functions.size(); ++f) {
        m_functions[f] = new QRadioButton(this);
        m_functions[f]->setObjectName(QString::number(IDC_EXPERT_FUNCTION[f]));
        radios->addButton(m_functions[f], static_cast<int>(f) + 1);
        functionGrid->addWidget(m_functions[f], static_cast<int>(f) / 2, static_cast<int>(f) % 2);
    }
    connect(radios, &QButtonGroup::idClicked, this,
            [this](int function) { m_events.OnFunction(static_cast<std::uint32_t>(function)); });

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name);
    nameRow->addWidget(m_rename);
    auto* functionRow = new QHBoxLayout;
    functionRow->addLayout(functionGrid);
    functionRow->addWidget(m_repair);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_nameCaption);
    layout->addLayout(nameRow);
    layout->addWidget(m_functionCaption);
    layout->addLayout(functionRow);
    layout->addWidget(m_clients, 0, Qt::AlignLeft);
}

void SetExpertPage::setTexts(const SetExpertTexts& texts) {
    m_nameCaption->setText(qt(texts.nameCaption));
    m_functionCaption->setText(qt(texts.functionCaption));
    for (std::size_t f = 0; f < m_functions.size(); ++f) m_functions[f]->setText(qt(texts.functions[f]));
    m_rename->setText(qt(texts.rename));
    m_repair->setText(qt(texts.repair));
    m_clients->setText(qt(texts.clients));
}

void SetExpertPage::setName(std::string_view name) {
    m_name->setText(qt(name));
}

void SetExpertPage::setFunction(std::uint32_t function) {
    if (function >= 1 && function <= m_functions.size()) m_functions[function - 1]->setChecked(true);
}
