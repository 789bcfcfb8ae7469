#include "agent/skin/SpecialKeyView.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include "agent/core/IAgentViews.h"
#include "agent/skin/QtText.h"

using namespace tw::agent;

namespace {

constexpr int kColumns = kFirstKeyColumn + tw::keys::kFunctionKeys;

QTableWidgetItem* fixedItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

SpecialKeyView::SpecialKeyView(ISpecialKeyEvents& events)
    : m_events(events),
      m_list(new QTableWidget(kSpecialGroups, kColumns, this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
    setObjectName(QString::number(IDD_SPECIAL_KEY));
    m_list->setObjectName("specialKeyList");
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setShowGrid(true);
    m_list->verticalHeader()->hide();
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Tab leaves the list for OK and Cancel; moving from cell to cell it would never let a keyboard user out.
    m_list->setTabKeyNavigation(false);
    for (int row = 0; row < kSpecialGroups; ++row) {
        m_list->setItem(row, 0, fixedItem(QString::number(row + 1)));
        m_list->setItem(row, kNameColumn, new QTableWidgetItem);
    }
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column >= kFirstKeyColumn) m_events.OnCellDoubleClick(row, column);
    });
    connect(m_list, &QTableWidget::customContextMenuRequested, this, &SpecialKeyView::showMenu);

    m_ok->setObjectName(QString::number(IDOK));
    m_cancel->setObjectName(QString::number(IDCANCEL));
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, [this] { m_events.OnOk(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_events.OnCancel(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(880, 240);
}

void SpecialKeyView::setTexts(const SpecialKeyViewTexts& texts) {
    m_texts = texts;
    setWindowTitle(qt(texts.caption));
    QStringList headers = {"No", qt(texts.nameHeader)};
    for (int f = 1; f <= tw::keys::kFunctionKeys; ++f) headers << QString("F%1").arg(f);
    m_list->setHorizontalHeaderLabels(headers);
    m_ok->setText(qt(texts.ok));
    m_cancel->setText(qt(texts.cancel));
}

void SpecialKeyView::setDialogFont(std::string_view face, int size) {
    QFont font(qt(face));
    font.setPointSize(size);
    m_list->setFont(font);
}

void SpecialKeyView::setRowName(int row, std::string_view name) {
    m_list->item(row, kNameColumn)->setText(qt(name));
}

void SpecialKeyView::setCells(int row, const std::array<SpecialKeyCell, tw::keys::kFunctionKeys>& cells) {
    for (int f = 0; f < tw::keys::kFunctionKeys; ++f) {
        QTableWidgetItem* item = fixedItem(qt(cells[f].text));
        item->setToolTip(qt(cells[f].tip));
        item->setTextAlignment(Qt::AlignCenter);
        m_list->setItem(row, kFirstKeyColumn + f, item);
    }
}

std::string SpecialKeyView::rowName(int row) const {
    return utf8(m_list->item(row, kNameColumn)->text());
}

void SpecialKeyView::showListBalloon(std::string_view text) {
    QToolTip::showText(m_list->mapToGlobal(m_list->rect().center()), qt(text), m_list);
}

std::optional<std::string> SpecialKeyView::choosePresetFile(std::string_view filter) {
    // The filter's description, as the window system's filter form gives it before its "|".
    const QString description = qt(filter.substr(0, filter.find('|')));
    const QString file = QFileDialog::getOpenFileName(this, qt(m_texts.presetItems.back()), QString(),
                                                      description, nullptr, QFileDialog::DontUseNativeDialog);
    if (file.isEmpty()) return std::nullopt;
    return utf8(file);
}

int SpecialKeyView::runModal() {
    m_result = IDCANCEL;
    exec();
    return m_result;
}

void SpecialKeyView::endModal(int result) {
    m_result = result;
    done(result == IDOK ? Accepted : Rejected);
}

void SpecialKeyView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

void SpecialKeyView::reject() {
    m_events.OnCancel();
}

void SpecialKeyView::showMenu(const QPoint& position) {
    const QModelIndex index = m_list->indexAt(position);
    if (!index.isValid()) return;
    const int row = index.row();
    const int column = index.column();
    QMenu menu(this);
    if (column >= kFirstKeyColumn) {
        menu.setObjectName(QString::number(IDR_CLEAR_MENU));
        QAction* clear = menu.addAction(qt(m_texts.clearItem));
        clear->setObjectName(QString::number(ID_CLEAR_SPECIAL_KEY));
        connect(clear, &QAction::triggered, this, [this, row, column] { m_events.OnCellClear(row, column); });
    } else {
        menu.setObjectName("presetMenu");
        for (int p = 0; p < static_cast<int>(m_texts.presetItems.size()); ++p) {
            QAction* preset = menu.addAction(qt(m_texts.presetItems[p]));
            preset->setObjectName(QString("preset%1").arg(p));
            connect(preset, &QAction::triggered, this, [this, row, p] { m_events.OnPreset(row, p); });
        }
    }
    menu.exec(m_list->viewport()->mapToGlobal(position));
}
