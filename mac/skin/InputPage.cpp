#include "mac/skin/InputPage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "mac/core/MacContext.h"
#include "mac/skin/KeyMapSheet.h"
#include "mac/skin/SheetText.h"
#include "mac/skin/SpecialKeySheet.h"

namespace {
constexpr int kSlowest = 0;
constexpr int kFastest = 10;
}  // namespace

InputPage::InputPage(QWidget* parent, MacContext& context, ISheetPrompts& prompts)
    : QWidget(parent), m_context(context), m_prompts(prompts), m_page(context.config) {
    setObjectName("inputPage");
    const CLangLibrary& texts = context.texts;
    auto* layout = new QFormLayout(this);
    auto* keyMap = new QHBoxLayout;
    m_keyMapUse = new QCheckBox(sheetText(texts, "IDS_INPUT_CHECK_KEYMAP"), this);
    m_keyMapUse->setObjectName("inputKeyMapUse");
    m_keyMap = new QPushButton(sheetText(texts, "IDS_BUTTON_SET"), this);
    m_keyMap->setObjectName("inputKeyMap");
    keyMap->addWidget(m_keyMapUse);
    keyMap->addWidget(m_keyMap);
    layout->addRow(sheetText(texts, "IDS_INPUT_KEYMAP"), keyMap);
    auto* special = new QHBoxLayout;
    m_active = new QLabel(this);
    m_active->setObjectName("inputActive");
    auto* specialButton = new QPushButton(sheetText(texts, "IDS_BUTTON_SET"), this);
    specialButton->setObjectName("inputSpecial");
    special->addWidget(new QLabel(sheetText(texts, "IDS_SELECT_CURRENT"), this));
    special->addWidget(m_active);
    special->addWidget(specialButton);
    layout->addRow(sheetText(texts, "IDS_INPUT_SPECIAL"), special);
    auto* speed = new QHBoxLayout;
    m_speed = new QSlider(Qt::Horizontal, this);
    m_speed->setObjectName("inputSpeed");
    m_speed->setRange(kSlowest, kFastest);
    auto* reset = new QPushButton(sheetText(texts, "IDS_BUTTON_RESET"), this);
    reset->setObjectName("inputSpeedReset");
    speed->addWidget(new QLabel(sheetText(texts, "IDS_STATIC_SLOW"), this));
    speed->addWidget(m_speed);
    speed->addWidget(new QLabel(sheetText(texts, "IDS_STATIC_FAST"), this));
    speed->addWidget(reset);
    layout->addRow(sheetText(texts, "IDS_INPUT_SPEED"), speed);

    connect(m_keyMapUse, &QCheckBox::toggled, m_keyMap, &QWidget::setEnabled);
    connect(reset, &QPushButton::clicked, this,
            [this] { m_speed->setValue(Input_Setting::kDefaultSensitivity); });
    connect(specialButton, &QPushButton::clicked, this, [this] {
        SpecialKeySheet sheet(this, m_context.config, m_prompts, m_context.texts);
        sheet.exec();
    });
    connect(m_keyMap, &QPushButton::clicked, this, [this] {
        if (!m_context.keyMap) return;
        KeyMapSheet sheet(this, m_context.config, *m_context.keyMap, m_prompts, m_context.texts);
        sheet.exec();
    });
}

void InputPage::load() {
    const Input_Setting::Values values = m_page.Load();
    m_keyMapUse->setChecked(values.keyMapUse);
    m_keyMap->setEnabled(values.keyMapUse);
    m_active->setText(QString::fromStdWString(values.activeGroup));
    m_speed->setValue(values.sensitivity);
}

void InputPage::save() {
    m_page.Save({m_keyMapUse->isChecked(), L"", m_speed->value()});
}
