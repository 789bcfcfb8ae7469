#include "mac/skin/KeyMapSheet.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "mac/skin/HotkeyField.h"
#include "mac/skin/SheetText.h"

KeyMapSheet::KeyMapSheet(QWidget* parent, CConfigMgr& config, IKeyMap& keyMap, ISheetPrompts& prompts,
                         const CLangLibrary& texts)
    : QDialog(parent), m_control(config, keyMap, prompts) {
    setObjectName("keyMapSheet");
    setWindowTitle(sheetText(texts, "IDS_KEYMAP_TITLE"));
    auto* layout = new QVBoxLayout(this);
    m_clients = new QComboBox(this);
    m_clients->setObjectName("keyMapClients");
    layout->addWidget(m_clients);
    m_list = new QTreeWidget(this);
    m_list->setObjectName("keyMapList");
    m_list->setColumnCount(2);
    m_list->setRootIsDecorated(false);
    layout->addWidget(m_list);
    auto* sides = new QGridLayout;
    makeSide(m_source, "keyMapSource");
    makeSide(m_replacement, "keyMapReplacement");
    int column = 0;
    for (SideWidgets* side : {&m_source, &m_replacement}) {
        sides->addWidget(side->captured, 0, column);
        sides->addWidget(side->field, 0, column + 1);
        sides->addWidget(side->fixed, 1, column);
        sides->addWidget(side->list, 1, column + 1);
        column += 2;
    }
    layout->addLayout(sides);
    auto* buttons = new QHBoxLayout;
    const struct {
        const char* name;
        QString text;
    } buttonTexts[] = {{"keyMapAdd", sheetText(texts, "IDS_BUTTON_ADD")},
                       {"keyMapDelete", sheetText(texts, "IDS_BUTTON_DEL")},
                       {"keyMapClear", "Clear"},
                       {"keyMapRegister", sheetText(texts, "IDS_BUTTON_REGISTER")},
                       {"keyMapCancel", sheetText(texts, "IDS_BUTTON_CANCEL")}};
    std::vector<QPushButton*> made;
    for (const auto& button : buttonTexts) {
        auto* widget = new QPushButton(button.text, this);
        widget->setObjectName(button.name);
        widget->setAutoDefault(false);
        buttons->addWidget(widget);
        made.push_back(widget);
    }
    layout->addLayout(buttons);
    connect(made[0], &QPushButton::clicked, this, [this] { add(); });
    connect(made[1], &QPushButton::clicked, this, [this] {
        const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
        if (row >= 0) m_control.OnDelete(static_cast<std::size_t>(row));
        listRows();
    });
    connect(made[2], &QPushButton::clicked, this, [this] {
        if (m_control.OnClear()) listRows();
    });
    connect(made[3], &QPushButton::clicked, this, &QDialog::accept);
    connect(made[4], &QPushButton::clicked, this, &QDialog::reject);

    for (const KeyMap_Control::Client& client : m_control.Load()) {
        m_clients->addItem(QString::fromStdWString(client.alias), client.slot);
    }
    connect(m_clients, &QComboBox::activated, this, [this](int item) {
        m_control.SelectClient(m_clients->itemData(item).toInt());
        listRows();
    });
    listRows();
}

void KeyMapSheet::makeSide(SideWidgets& side, const char* stem) {
    side.captured = new QRadioButton(this);
    side.captured->setObjectName(QString(stem) + "Captured");
    side.captured->setChecked(true);
    side.field = new HotkeyField(this, stem);
    side.fixed = new QRadioButton(this);
    side.fixed->setObjectName(QString(stem) + "Fixed");
    side.list = new QComboBox(this);
    side.list->setObjectName(QString(stem) + "List");
    for (const KeyMap_Control::FixedStroke& stroke : KeyMap_Control::FixedStrokes()) {
        side.list->addItem(QString::fromWCharArray(stroke.name));
    }
    side.field->capture().setKeyReport([&side](std::uint16_t code) { side.macKey = code; });
}

KeyMap_Control::Side KeyMapSheet::sideOf(const SideWidgets& side) const {
    if (side.fixed->isChecked()) return {L"", 0, side.list->currentIndex()};
    return {side.field->hotkey(), side.macKey, std::nullopt};
}

void KeyMapSheet::listRows() {
    m_list->clear();
    for (const HotKeyManager& row : m_control.rows()) {
        m_list->addTopLevelItem(new QTreeWidgetItem(
            QStringList{QString::fromStdWString(row.szFrom), QString::fromStdWString(row.szTo)}));
    }
}

void KeyMapSheet::add() {
    const KeyMap_Control::AddOutcome outcome = m_control.OnAdd(sideOf(m_source), sideOf(m_replacement));
    if (outcome == KeyMap_Control::AddOutcome::Kept || outcome == KeyMap_Control::AddOutcome::Refused) return;
    m_source.field->setHotkey(L"");
    m_replacement.field->setHotkey(L"");
    listRows();
}

void KeyMapSheet::accept() {
    m_control.OnRegister();
    QDialog::accept();
}
