#include "mac/skin/SpecialKeySheet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "mac/skin/SheetText.h"

namespace {
constexpr int kNameColumn = 0;
constexpr std::uint8_t kNone = 255;
}  // namespace

SpecialKeySheet::SpecialKeySheet(QWidget* parent, CConfigMgr& config, ISheetPrompts& prompts,
                                 const CLangLibrary& texts)
    : QDialog(parent), m_control(config, prompts) {
    setObjectName("specialKeySheet");
    setWindowTitle(sheetText(texts, "IDS_CLIENT_SPCKEY_SET"));
    auto* layout = new QVBoxLayout(this);
    m_table = new QTableWidget(kSpecialGroups, 1 + tw::keys::kFunctionKeys + 1, this);
    m_table->setObjectName("specialKeyTable");
    QStringList headers{QString()};
    for (int key = 1; key <= tw::keys::kFunctionKeys; ++key) headers << QString("F%1").arg(key);
    headers << QString();
    m_table->setHorizontalHeaderLabels(headers);
    const int presetColumn = 1 + tw::keys::kFunctionKeys;
    for (int group = 0; group < kSpecialGroups; ++group) {
        auto* presets = new QComboBox(m_table);
        presets->setObjectName(QString("specialKeyPreset%1").arg(group + 1));
        for (int preset = 0; preset < Specialkey_Control::kPresets; ++preset) {
            presets->addItem(QString("Preset %1").arg(preset));
        }
        presets->addItem("*.pfx");
        m_table->setCellWidget(group, presetColumn, presets);
        m_presets[group] = presets;
        connect(presets, &QComboBox::activated, this, [this, group](int item) { choosePreset(group, item); });
    }
    layout->addWidget(m_table);
    auto* help = new QLabel(
        sheetText(texts, "IDS_HELP_SPCKEY_INIT") + "\n" + QString::fromStdWString(m_control.PlayKeyHelp()),
        this);
    help->setObjectName("specialKeyHelp");
    layout->addWidget(help);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(sheetText(texts, "IDS_BUTTON_APPLY"), QDialogButtonBox::AcceptRole)
        ->setObjectName("specialKeyApply");
    buttons->addButton(sheetText(texts, "IDS_BUTTON_CANCEL"), QDialogButtonBox::RejectRole)
        ->setObjectName("specialKeyCancel");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    display(m_control.Load());
}

void SpecialKeySheet::display(const Specialkey_Control::Rows& rows) {
    for (int group = 0; group < kSpecialGroups; ++group) {
        m_table->setItem(group, kNameColumn, new QTableWidgetItem(QString::fromStdWString(rows[group].name)));
        for (int key = 0; key < tw::keys::kFunctionKeys; ++key) {
            const std::uint8_t code = rows[group].keys[key];
            m_table->setItem(group, 1 + key,
                             new QTableWidgetItem(code == kNone ? QString() : QString::number(code)));
        }
    }
}

Specialkey_Control::Rows SpecialKeySheet::rows() const {
    Specialkey_Control::Rows rows;
    for (int group = 0; group < kSpecialGroups; ++group) {
        rows[group].name = m_table->item(group, kNameColumn)->text().toStdWString();
        for (int key = 0; key < tw::keys::kFunctionKeys; ++key) {
            bool number = false;
            const int code = m_table->item(group, 1 + key)->text().toInt(&number);
            rows[group].keys[key] =
                number && code >= 0 && code < kNone ? static_cast<std::uint8_t>(code) : kNone;
        }
    }
    return rows;
}

void SpecialKeySheet::choosePreset(int group, int item) {
    Specialkey_Control::Rows current = rows();
    if (item < Specialkey_Control::kPresets) {
        current[group].keys = Specialkey_Control::Preset(item);
        current[group].preset = item;
    } else {
        const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), "*.pfx", nullptr,
                                                          QFileDialog::DontUseNativeDialog);
        if (!file.isEmpty()) m_control.LoadPresetFile(file.toStdString(), current[group]);
        m_presets[group]->setCurrentIndex(0);
    }
    display(current);
}

void SpecialKeySheet::accept() {
    m_control.OnApply(rows());
    QDialog::accept();
}
