#include "mac/skin/PastePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>

#include "lib/settings/ConfigMgr.h"
#include "mac/skin/SheetText.h"

PastePage::PastePage(QWidget* parent, CConfigMgr& config, const CLangLibrary& texts)
    : QWidget(parent), m_page(config) {
    setObjectName("pastePage");
    auto* layout = new QFormLayout(this);
    m_ctrlV = new QCheckBox(sheetText(texts, "IDS_PASTE_CTRL_V"), this);
    layout->addRow(m_ctrlV);
    m_langKey = new QComboBox(this);
    for (const CVLANGKEY key : {CVLANGKEY_LANG, CVLANGKEY_WIN_SPACE, CVLANGKEY_SHIFT_SPACE}) {
        m_langKey->addItem(QString::fromWCharArray(CConfigMgr::getLangSelKeyInfo(key)->name));
    }
    layout->addRow(sheetText(texts, "IDS_PASTE_LANGKEY"), m_langKey);
    m_macClient = new QCheckBox(sheetText(texts, "IDS_PASTE_TARGET"), this);
    layout->addRow(m_macClient);
    m_locale = new QSpinBox(this);
    layout->addRow(sheetText(texts, "IDS_PASTE_SET_SPEED"), m_locale);
    m_speed = new QComboBox(this);
    m_speed->addItem(sheetText(texts, "IDS_PASTE_LETT_PAST"));
    for (int i = 2; i < Paste_Setting::kSpeeds; ++i) m_speed->addItem(QString::number(i));
    m_speed->addItem(sheetText(texts, "IDS_PASTE_LETT_SLOW"));
    layout->addRow(sheetText(texts, "IDS_PASTE_SPEED"), m_speed);
    m_langSpeed = new QComboBox(this);
    m_langSpeed->addItem(sheetText(texts, "IDS_PASTE_LANG_PAST"));
    for (int i = 2; i < Paste_Setting::kLangSpeeds; ++i) m_langSpeed->addItem(QString::number(i));
    m_langSpeed->addItem(sheetText(texts, "IDS_PASTE_LANG_SLOW"));
    layout->addRow(sheetText(texts, "IDS_PASTE_LANG_SPEED"), m_langSpeed);
}

void PastePage::load() {
    const Paste_Setting::Values values = m_page.Load();
    m_ctrlV->setChecked(values.ctrlV);
    m_langKey->setCurrentIndex(values.langSwitchKey);
    m_macClient->setChecked(values.macClient);
    m_locale->setValue(static_cast<int>(values.locale));
    m_speed->setCurrentIndex(values.speed);
    m_langSpeed->setCurrentIndex(values.langSpeed);
}
