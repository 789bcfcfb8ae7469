#include "mac/skin/ClientsSheet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "mac/skin/HotkeyField.h"
#include "mac/skin/SheetText.h"

namespace {
QString Named(const char* stem, int slot) {
    return QString("%1%2").arg(stem).arg(slot + 1);
}
}  // namespace

ClientsSheet::ClientsSheet(QWidget* parent, Device_Control& control, const CLangLibrary& texts,
                           std::function<void()> openSpecialKeys)
    : QDialog(parent), m_control(control) {
    setObjectName("clientsSheet");
    setWindowTitle(sheetText(texts, "IDS_EXPERT_BLUETOOTH"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(sheetText(texts, "IDS_BUTTON_ALIAS"), this), 0, 0);
    layout->addWidget(new QLabel(sheetText(texts, "IDS_CLIENT_SELECTION"), this), 0, 1);
    layout->addWidget(new QLabel(sheetText(texts, "IDS_CLIENT_SPCKEY"), this), 0, 2);
    for (int slot = 0; slot < kClientSlots; ++slot) {
        RowWidgets& row = m_rows[slot];
        row.alias = new QLineEdit(this);
        row.alias->setObjectName(Named("clientAlias", slot));
        row.hotkey = new HotkeyField(this, Named("clientHotkey", slot).toUtf8().constData());
        row.group = new QComboBox(this);
        row.group->setObjectName(Named("clientGroup", slot));
        row.special = new QPushButton(sheetText(texts, "IDS_CLIENT_SPCKEY_SET"), this);
        row.special->setObjectName(Named("clientSpecial", slot));
        row.remove = new QPushButton(sheetText(texts, "IDS_CLIENT_CLEAR_PAIRING"), this);
        row.remove->setObjectName(Named("clientRemove", slot));
        const int line = slot + 1;
        layout->addWidget(row.alias, line, 0);
        layout->addWidget(row.hotkey, line, 1);
        layout->addWidget(row.group, line, 2);
        layout->addWidget(row.special, line, 3);
        layout->addWidget(row.remove, line, 4);
        connect(row.special, &QPushButton::clicked, this, [this, openSpecialKeys] {
            const Device_Control::Rows current = rows();
            openSpecialKeys();
            fillGroups();
            display(current);
        });
        connect(row.remove, &QPushButton::clicked, this, [this, slot] {
            Device_Control::Rows current = rows();
            if (m_control.OnRemove(current, slot)) display(current);
        });
    }
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(sheetText(texts, "IDS_BUTTON_OK"), QDialogButtonBox::AcceptRole)
        ->setObjectName("clientsOk");
    buttons->addButton(sheetText(texts, "IDS_BUTTON_CANCEL"), QDialogButtonBox::RejectRole)
        ->setObjectName("clientsCancel");
    layout->addWidget(buttons, kClientSlots + 1, 0, 1, 5);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    fillGroups();
    display(m_control.Load());
}

void ClientsSheet::fillGroups() {
    const auto names = m_control.GroupNames();
    for (RowWidgets& row : m_rows) {
        row.group->clear();
        for (const std::wstring& name : names) row.group->addItem(QString::fromStdWString(name));
    }
}

void ClientsSheet::display(const Device_Control::Rows& rows) {
    for (int slot = 0; slot < kClientSlots; ++slot) {
        const Device_Control::Row& row = rows[slot];
        RowWidgets& widgets = m_rows[slot];
        widgets.alias->setText(QString::fromStdWString(row.alias));
        widgets.hotkey->setHotkey(row.hotkey);
        widgets.group->setCurrentIndex(static_cast<int>(row.group));
        for (QWidget* widget :
             {static_cast<QWidget*>(widgets.alias), static_cast<QWidget*>(widgets.group),
              static_cast<QWidget*>(widgets.special), static_cast<QWidget*>(widgets.remove)}) {
            widget->setEnabled(row.enabled());
        }
        widgets.hotkey->setSelectable(row.enabled());
    }
}

Device_Control::Rows ClientsSheet::rows() const {
    Device_Control::Rows rows;
    for (int slot = 0; slot < kClientSlots; ++slot) {
        rows[slot].alias = m_rows[slot].alias->text().toStdWString();
        rows[slot].hotkey = m_rows[slot].hotkey->hotkey();
        rows[slot].group = static_cast<std::uint32_t>(std::max(0, m_rows[slot].group->currentIndex()));
    }
    return rows;
}

void ClientsSheet::accept() {
    if (m_control.OnOk(rows())) QDialog::accept();
}
