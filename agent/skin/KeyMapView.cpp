#include "agent/skin/KeyMapView.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "agent/core/IAgentViews.h"
#include "agent/skin/HotkeyField.h"
#include "agent/skin/QtText.h"

using namespace tw::agent;

namespace {

template <typename Widget>
Widget* named(Widget* widget, int id) {
    widget->setObjectName(QString::number(id));
    return widget;
}

}  // namespace

KeyMapView::KeyMapView(IKeyMapEvents& events)
    : m_events(events),
      m_clientBox(named(new QGroupBox(this), IDC_KEYMAP_CLIENT_GROUP)),
      m_clients(named(new QComboBox(m_clientBox), IDC_KEYMAP_CLIENT)),
      m_sourceBox(named(new QGroupBox(this), IDC_KEYMAP_SOURCE_GROUP)),
      m_source(new HotkeyField(IDC_KEYMAP_SOURCE, std::bind_front(&IKeyMapEvents::OnSourceKey, &m_events),
                               m_sourceBox)),
      m_replacementBox(named(new QGroupBox(this), IDC_KEYMAP_REPLACEMENT_GROUP)),
      m_byKeys(named(new QRadioButton(m_replacementBox), IDC_KEYMAP_BY_KEYS)),
      m_replacement(new HotkeyField(IDC_KEYMAP_REPLACEMENT,
                                    std::bind_front(&IKeyMapEvents::OnReplacementKey, &m_events),
                                    m_replacementBox)),
      m_byList(named(new QRadioButton(m_replacementBox), IDC_KEYMAP_BY_LIST)),
      m_fixed(named(new QComboBox(m_replacementBox), IDC_KEYMAP_FIXED)),
      m_list(named(new QTreeWidget(this), IDC_KEYMAP_LIST)),
      m_add(named(new QPushButton(this), IDC_KEYMAP_ADD)),
      m_delete(named(new QPushButton(this), IDC_KEYMAP_DELETE)),
      m_reset(named(new QPushButton(this), IDC_KEYMAP_RESET)),
      m_register(named(new QPushButton(this), IDC_KEYMAP_REGISTER)),
      m_cancel(named(new QPushButton(this), IDC_KEYMAP_CANCEL)),
      m_help(named(new QLabel(this), IDC_KEYMAP_HELP)) {
    setObjectName(QString::number(IDD_KEYMAP));
    m_replacement->installEventFilter(this);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAllColumnsShowFocus(true);
    m_list->setStyleSheet("QTreeView::item { border: 1px solid palette(midlight); }");
    m_list->setColumnCount(3);
    m_list->header()->setStretchLastSection(true);
    for (QPushButton* button : {m_add, m_delete, m_reset, m_register, m_cancel})
        button->setAutoDefault(false);
    m_help->setTextFormat(Qt::RichText);

    connect(m_clients, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling) m_events.OnClientChosen(index);
    });
    connect(m_byKeys, &QRadioButton::clicked, this, [this] { m_events.OnReplacementFromList(false); });
    connect(m_byList, &QRadioButton::clicked, this, [this] { m_events.OnReplacementFromList(true); });
    connect(m_fixed, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling) m_events.OnFixedChosen(index);
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_filling) return;
        std::vector<int> rows;
        for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
            if (m_list->topLevelItem(row)->isSelected()) rows.push_back(row);
        }
        m_events.OnRowsSelected(rows);
    });
    connect(m_add, &QPushButton::clicked, this, [this] { m_events.OnAdd(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { m_events.OnDelete(); });
    connect(m_reset, &QPushButton::clicked, this, [this] { m_events.OnReset(); });
    connect(m_register, &QPushButton::clicked, this, [this] { m_events.OnRegister(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_events.OnCancel(); });
    connect(m_help, &QLabel::linkActivated, this, [this] { m_events.OnHelp(); });

    auto* clientLayout = new QVBoxLayout(m_clientBox);
    clientLayout->addWidget(m_clients);
    auto* sourceLayout = new QVBoxLayout(m_sourceBox);
    sourceLayout->addWidget(m_source);
    auto* replacementLayout = new QGridLayout(m_replacementBox);
    replacementLayout->addWidget(m_byKeys, 0, 0);
    replacementLayout->addWidget(m_replacement, 0, 1);
    replacementLayout->addWidget(m_byList, 1, 0);
    replacementLayout->addWidget(m_fixed, 1, 1);
    auto* editButtons = new QHBoxLayout;
    editButtons->addStretch();
    for (QPushButton* button : {m_add, m_delete, m_reset}) editButtons->addWidget(button);
    auto* closeButtons = new QHBoxLayout;
    closeButtons->addWidget(m_help);
    closeButtons->addStretch();
    closeButtons->addWidget(m_register);
    closeButtons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_clientBox);
    auto* strokes = new QHBoxLayout;
    strokes->addWidget(m_sourceBox, 1);
    strokes->addWidget(m_replacementBox, 2);
    layout->addLayout(strokes);
    layout->addLayout(editButtons);
    layout->addWidget(m_list, 1);
    layout->addLayout(closeButtons);
    resize(520, 460);
}

void KeyMapView::setTexts(const KeyMapTexts& texts) {
    setWindowTitle(qt(texts.caption));
    m_clientBox->setTitle(qt(texts.clientGroup));
    m_sourceBox->setTitle(qt(texts.sourceGroup));
    m_replacementBox->setTitle(qt(texts.replacementGroup));
    m_list->setHeaderLabels({qt(texts.number), qt(texts.from), qt(texts.to)});
    m_add->setText(qt(texts.add));
    m_delete->setText(qt(texts.remove));
    m_reset->setText(qt(texts.reset));
    m_register->setText(qt(texts.registerMap));
    m_cancel->setText(qt(texts.cancel));
    m_help->setText("<a href=\"#\">" + qt(texts.help).toHtmlEscaped() + "</a>");
}

void KeyMapView::setDialogFont(std::string_view face, int size) {
    QFont font = this->font();
    if (!face.empty()) font.setFamily(qt(face));
    if (size > 0) font.setPointSize(size);
    setFont(font);
}

void KeyMapView::setClients(const std::vector<std::string>& names, int selected) {
    m_filling = true;
    m_clients->clear();
    for (const std::string& name : names) m_clients->addItem(qt(name));
    m_clients->setCurrentIndex(selected);
    m_filling = false;
}

void KeyMapView::setFixedList(const std::vector<std::string>& texts, int selected) {
    m_filling = true;
    m_fixed->clear();
    for (const std::string& text : texts) m_fixed->addItem(qt(text));
    m_fixed->setCurrentIndex(selected);
    m_filling = false;
}

void KeyMapView::setReplacementFromList(bool fromList) {
    (fromList ? m_byList : m_byKeys)->setChecked(true);
    m_replacement->setEnabled(!fromList);
    m_fixed->setEnabled(fromList);
}

HotkeyField* KeyMapView::field(Field which) const {
    return which == Field::Source ? m_source : m_replacement;
}

void KeyMapView::setFieldText(Field which, std::string_view text) {
    field(which)->setText(qt(text));
}

void KeyMapView::focusAfter(Field, bool backwards) { focusNextPrevChild(!backwards); }

void KeyMapView::setRows(const std::vector<KeyMapRow>& rows) {
    m_filling = true;
    m_list->clear();
    for (const KeyMapRow& row : rows) {
        new QTreeWidgetItem(m_list, {qt(row.number), qt(row.from), qt(row.to)});
    }
    m_filling = false;
}

void KeyMapView::selectRow(int row) {
    m_filling = true;
    m_list->clearSelection();
    if (QTreeWidgetItem* item = m_list->topLevelItem(row)) {
        item->setSelected(true);
        m_list->scrollToItem(item);
    }
    m_filling = false;
}

void KeyMapView::setDeleteEnabled(bool enabled) {
    m_delete->setEnabled(enabled);
}

int KeyMapView::runModal() {
    m_result = IDCANCEL;
    exec();
    return m_result;
}

void KeyMapView::endModal(int result) {
    m_result = result;
    done(result == IDOK ? Accepted : Rejected);
}

bool KeyMapView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_replacement && event->type() == QEvent::FocusIn) m_events.OnReplacementFocus();
    return QDialog::eventFilter(watched, event);
}

void KeyMapView::reject() {
    m_events.OnCancel();
}
