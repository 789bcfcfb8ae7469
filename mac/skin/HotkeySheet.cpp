#include "mac/skin/HotkeySheet.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

#include "mac/skin/HotkeyField.h"
#include "mac/skin/SheetText.h"

HotkeySheet::HotkeySheet(QWidget* parent, CConfigMgr& config, ISheetPrompts& prompts,
                         const CLangLibrary& texts)
    : QDialog(parent), m_control(config, prompts) {
    setObjectName("hotkeySheet");
    setWindowTitle(sheetText(texts, "IDS_BASIC_HOTKEY_TITLE"));
    auto* layout = new QFormLayout(this);
    m_name = new HotkeyField(this, "hotkeyName");
    layout->addRow(sheetText(texts, "IDS_BASIC_HOTKEY_TITLE"), m_name);
    m_disconnectUse = new QCheckBox(sheetText(texts, "IDS_HOTKEY_NOTCONUSE"), this);
    m_disconnectUse->setObjectName("hotkeyDisconnectUse");
    layout->addRow(m_disconnectUse);
    m_disconnect = new HotkeyField(this, "hotkeyDisconnect");
    layout->addRow(sheetText(texts, "IDS_HOTKEY_DISCONNECT"), m_disconnect);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(sheetText(texts, "IDS_BUTTON_OK"), QDialogButtonBox::AcceptRole)
        ->setObjectName("hotkeyOk");
    buttons->addButton(sheetText(texts, "IDS_BUTTON_CANCEL"), QDialogButtonBox::RejectRole)
        ->setObjectName("hotkeyCancel");
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_disconnectUse, &QCheckBox::toggled, this, [this](bool on) { m_disconnect->setSelectable(on); });

    const Hotkey_Control::Values values = m_control.Load();
    m_name->setHotkey(values.name);
    m_disconnectUse->setChecked(values.disconnectUse);
    m_disconnect->setHotkey(values.disconnect);
    m_disconnect->setSelectable(values.disconnectUse);
}

std::wstring HotkeySheet::hotkey() const {
    return m_control.Load().name;
}

void HotkeySheet::accept() {
    switch (m_control.OnOk({m_name->hotkey(), m_disconnectUse->isChecked(), m_disconnect->hotkey()})) {
        case Hotkey_Control::Outcome::Stored:
            QDialog::accept();
            break;
        case Hotkey_Control::Outcome::RefusedClearName:
            m_name->setHotkey(L"");
            break;
        case Hotkey_Control::Outcome::Refused:
            break;
    }
}
