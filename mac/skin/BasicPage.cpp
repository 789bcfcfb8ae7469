#include "mac/skin/BasicPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "lib/settings/ConfigMgr.h"
#include "mac/skin/HotkeySheet.h"
#include "mac/skin/SheetText.h"

BasicPage::BasicPage(QWidget* parent, CConfigMgr& config, ISheetPrompts& prompts, const CLangLibrary& texts)
    : QWidget(parent),
      m_config(config),
      m_prompts(prompts),
      m_texts(texts),
      m_page(config, prompts, std::string(tw::mac::languageOfLang(config.GetConfigValueDW(0, SYSTEM_Lang)))) {
    setObjectName("basicPage");
    auto* layout = new QFormLayout(this);
    m_led = new QCheckBox(sheetText(texts, "IDS_BASIC_CHECK_LED"), this);
    m_led->setObjectName("basicLed");
    layout->addRow(m_led);
    auto* font = new QHBoxLayout;
    m_fontName = new QLabel(this);
    m_fontName->setObjectName("basicFontName");
    m_fontSize = new QComboBox(this);
    m_fontSize->setObjectName("basicFontSize");
    font->addWidget(m_fontName);
    font->addWidget(m_fontSize);
    layout->addRow(sheetText(texts, "IDS_SETTING_FONT"), font);
    auto* hotkey = new QHBoxLayout;
    m_hotkey = new QLabel(this);
    m_hotkey->setObjectName("basicHotkey");
    auto* change = new QPushButton(sheetText(texts, "IDS_BUTTON_CHANGE"), this);
    change->setObjectName("basicHotkeyButton");
    hotkey->addWidget(m_hotkey);
    hotkey->addWidget(change);
    layout->addRow(sheetText(texts, "IDS_BASIC_HOTKEY_SETTING"), hotkey);
    layout->addRow(new QLabel(sheetText(texts, "IDS_BASIC_SET_HOTKEY"), this));
    auto* languages = new QHBoxLayout;
    m_japanese = new QRadioButton(sheetText(texts, "IDS_LANG_JAPAN"), this);
    m_japanese->setObjectName("basicJapanese");
    m_english = new QRadioButton(sheetText(texts, "IDS_LANG_ENGLISH"), this);
    m_english->setObjectName("basicEnglish");
    languages->addWidget(m_japanese);
    languages->addWidget(m_english);
    layout->addRow(sheetText(texts, "IDS_BASIC_LANG_TITLE"), languages);
    connect(change, &QPushButton::clicked, this, [this] {
        HotkeySheet sheet(this, m_config, m_prompts, m_texts);
        if (sheet.exec() == QDialog::Accepted) m_hotkey->setText(QString::fromStdWString(sheet.hotkey()));
    });
}

void BasicPage::load() {
    const Basic_Setting::Values values = m_page.Load();
    m_led->setChecked(values.led);
    m_fontName->setText(QString::fromStdWString(values.fontName));
    m_fontSize->clear();
    for (const int size : values.fontSizes) m_fontSize->addItem(QString::number(size));
    m_fontSize->setCurrentText(QString::number(values.fontSize));
    m_hotkey->setText(QString::fromStdWString(values.hotkey));
    (values.lang == Basic_Setting::kJapanese ? m_japanese : m_english)->setChecked(true);
}

void BasicPage::save() {
    Basic_Setting::Values values;
    values.led = m_led->isChecked();
    values.fontName = m_fontName->text().toStdWString();
    values.fontSize = m_fontSize->currentText().toInt();
    values.hotkey = m_hotkey->text().toStdWString();
    values.lang = m_japanese->isChecked() ? Basic_Setting::kJapanese : Basic_Setting::kEnglish;
    m_page.Save(values);
}
