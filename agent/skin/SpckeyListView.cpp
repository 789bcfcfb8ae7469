#include "agent/skin/SpckeyListView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include "agent/core/IAgentViews.h"
#include "agent/skin/QtText.h"

using namespace tw::agent;

SpckeyListView::SpckeyListView(ISpckeyListEvents& events)
    : m_events(events),
      m_list(new QTableWidget(0, 3, this)),
      m_test(new QPushButton(this)),
      m_help(new QPushButton(this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
    setObjectName(QString::number(IDD_SPCKEY_LIST));
    m_list->setObjectName("spckeyList");
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });

    const std::pair<QPushButton*, int> buttons[] = {
        {m_test, IDC_SPCKEY_TEST}, {m_help, IDC_SPCKEY_HELP}, {m_ok, IDOK}, {m_cancel, IDCANCEL}};
    for (const auto& [button, id] : buttons) {
        button->setObjectName(QString::number(id));
        button->setAutoDefault(false);
    }
    connect(m_test, &QPushButton::clicked, this, [this] { m_events.OnTest(selection()); });
    connect(m_help, &QPushButton::clicked, this, [this] { m_events.OnHelp(); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(m_test);
    row->addWidget(m_help);
    row->addStretch();
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(row);
    resize(360, 520);
}

void SpckeyListView::setTexts(const SpckeyListTexts& texts) {
    setWindowTitle(qt(texts.caption));
    m_list->setHorizontalHeaderLabels({qt(texts.codeHeader), qt(texts.keyHeader), QString()});
    m_test->setText(qt(texts.test));
    m_help->setText(qt(texts.help));
    m_ok->setText(qt(texts.ok));
    m_cancel->setText(qt(texts.cancel));
}

void SpckeyListView::setRows(const std::vector<std::pair<std::string, std::string>>& rows) {
    m_list->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        m_list->setItem(row, 0, new QTableWidgetItem(qt(rows[row].first)));
        m_list->setItem(row, 1, new QTableWidgetItem(qt(rows[row].second)));
        m_list->setItem(row, 2, new QTableWidgetItem);
    }
}

void SpckeyListView::select(int row) {
    m_list->selectRow(row);
}

int SpckeyListView::selection() const {
    const QList<QTableWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : selected.front()->row();
}

void SpckeyListView::showTourBalloon(TourTarget target, std::string_view text) {
    QWidget* control = target == TourTarget::List   ? static_cast<QWidget*>(m_list)
                       : target == TourTarget::Test ? m_test
                                                    : m_ok;
    QToolTip::showText(control->mapToGlobal(control->rect().center()), qt(text), control);
}

void SpckeyListView::hideTourBalloon() {
    QToolTip::hideText();
}

void SpckeyListView::clickOk() {
    QMetaObject::invokeMethod(m_ok, &QPushButton::click, Qt::QueuedConnection);
}

int SpckeyListView::runModal() {
    return exec() == Accepted ? IDOK : IDCANCEL;
}
