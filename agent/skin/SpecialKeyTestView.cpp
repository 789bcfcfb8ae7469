#include "agent/skin/SpecialKeyTestView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "agent/skin/QtText.h"
#include "lib/device/HIDTrans.h"

using namespace tw::agent;

namespace {

template <typename Widget>
Widget* withId(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

QComboBox* intervalCombo(int id, QWidget* parent) {
    auto* combo = withId(new QComboBox(parent), QString::number(id));
    for (int seconds = kFirstTestInterval; seconds <= kLastTestInterval; ++seconds)
        combo->addItem(QString::number(seconds));
    return combo;
}

struct Modifier {
    const char* name;
    const char* text;
    std::uint16_t flag;
};
constexpr Modifier kModifiers[] = {{"shift", "Shift", CHIDTrans::kHotkeyShift},
                                   {"ctrl", "Ctrl", CHIDTrans::kHotkeyCtrl},
                                   {"alt", "Alt", CHIDTrans::kHotkeyAlt},
                                   {"win", "Win", CHIDTrans::kHotkeyWin}};

}  // namespace

SpecialKeyTestView::SpecialKeyTestView(ISpecialKeyTestEvents& events)
    : ModelessView([&events] { events.OnClose(); }),
      m_events(events),
      m_manualLabel(new QLabel(this)),
      m_manual(withId(new QLineEdit(this), QString::number(IDC_TEST_MANUAL))),
      m_specialLabel(new QLabel(this)),
      m_specialStart(withId(new QLineEdit(this), QString::number(IDC_TEST_SPECIAL_START))),
      m_specialInterval(intervalCombo(IDC_TEST_SPECIAL_INTERVAL, this)),
      m_specialRun(withId(new QPushButton(this), QString::number(IDC_TEST_SPECIAL_RUN))),
      m_usageLabel(new QLabel(this)),
      m_usageStart(withId(new QLineEdit(this), QString::number(IDC_TEST_USAGE_START))),
      m_usageInterval(intervalCombo(IDC_TEST_USAGE_INTERVAL, this)),
      m_usageRun(withId(new QPushButton(this), QString::number(IDC_TEST_USAGE_RUN))),
      m_wordLabel(new QLabel(this)),
      m_send(withId(new QPushButton(this), QString::number(IDC_TEST_WORD_SEND))),
      m_status(withId(new QLabel(this), "status")),
      m_intervalLabels{new QLabel(this), new QLabel(this)} {
    setObjectName(QString::number(IDD_SPECIAL_KEY_TEST));
    for (std::size_t m = 0; m < m_modifiers.size(); ++m)
        m_modifiers[m] = withId(new QCheckBox(kModifiers[m].text, this), kModifiers[m].name);
    const auto* binary = new QRegularExpressionValidator(QRegularExpression("[01]{0,4}"), this);
    for (std::size_t f = 0; f < m_word.size(); ++f) {
        m_word[f] = withId(new QLineEdit(this), QString::number(IDC_TEST_WORD[f]));
        m_word[f]->setValidator(binary);
        m_word[f]->setMaxLength(4);
        m_hex[f] = withId(new QLabel(this), QString("hex%1").arg(IDC_TEST_WORD[f]));
        connect(m_word[f], &QLineEdit::textEdited, this,
                [this, f](const QString& text) { m_events.OnWordDigits(static_cast<int>(f), utf8(text)); });
    }
    for (QPushButton* button : {m_specialRun, m_usageRun, m_send}) button->setAutoDefault(false);

    connect(m_manual, &QLineEdit::returnPressed, this,
            [this] { m_events.OnManualSend(utf8(m_manual->text())); });
    connect(m_specialRun, &QPushButton::clicked, this, [this] {
        m_events.OnSpecialRun(utf8(m_specialStart->text()), m_specialInterval->currentIndex());
    });
    connect(m_usageRun, &QPushButton::clicked, this, [this] {
        m_events.OnUsageRun(utf8(m_usageStart->text()), modifiers(), m_usageInterval->currentIndex());
    });
    connect(m_send, &QPushButton::clicked, this, [this] {
        std::array<std::string, 4> digits;
        for (std::size_t f = 0; f < m_word.size(); ++f) digits[f] = utf8(m_word[f]->text());
        m_events.OnWordSend(digits);
    });

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_manualLabel, 0, 0);
    grid->addWidget(m_manual, 0, 1);
    grid->addWidget(m_specialLabel, 1, 0);
    grid->addWidget(m_specialStart, 1, 1);
    grid->addWidget(m_intervalLabels[0], 1, 2);
    grid->addWidget(m_specialInterval, 1, 3);
    grid->addWidget(m_specialRun, 1, 4);
    grid->addWidget(m_usageLabel, 2, 0);
    grid->addWidget(m_usageStart, 2, 1);
    grid->addWidget(m_intervalLabels[1], 2, 2);
    grid->addWidget(m_usageInterval, 2, 3);
    grid->addWidget(m_usageRun, 2, 4);
    auto* modifierRow = new QHBoxLayout;
    for (QCheckBox* box : m_modifiers) modifierRow->addWidget(box);
    grid->addLayout(modifierRow, 3, 1, 1, 4);
    grid->addWidget(m_wordLabel, 4, 0);
    auto* wordRow = new QHBoxLayout;
    for (std::size_t f = 0; f < m_word.size(); ++f) {
        wordRow->addWidget(m_word[f]);
        wordRow->addWidget(m_hex[f]);
    }
    grid->addLayout(wordRow, 4, 1, 1, 3);
    grid->addWidget(m_send, 4, 4);
    grid->addWidget(m_status, 5, 0, 1, 5);
}

void SpecialKeyTestView::setTexts(const SpecialKeyTestTexts& texts) {
    setWindowTitle(qt(texts.caption));
    m_manualLabel->setText(qt(texts.manualLabel));
    m_specialLabel->setText(qt(texts.specialRunLabel));
    m_usageLabel->setText(qt(texts.usageRunLabel));
    for (QLabel* label : m_intervalLabels) label->setText(qt(texts.intervalLabel));
    m_wordLabel->setText(qt(texts.wordLabel));
    m_send->setText(qt(texts.send));
    m_specialRun->setText(qt(texts.start));
    m_usageRun->setText(qt(texts.start));
}

void SpecialKeyTestView::setStatus(std::string_view text) {
    m_status->setText(qt(text));
}

void SpecialKeyTestView::selectManualNumber() {
    m_manual->setFocus();
    m_manual->selectAll();
}

void SpecialKeyTestView::setRunButton(Run run, std::string_view text) {
    (run == Run::SpecialKeys ? m_specialRun : m_usageRun)->setText(qt(text));
}

void SpecialKeyTestView::setWordDigit(int field, std::string_view hex) {
    m_hex[field]->setText(qt(hex));
}

void SpecialKeyTestView::focusWordField(int field) {
    m_word[field]->setFocus();
}

void SpecialKeyTestView::keyPressEvent(QKeyEvent* event) {
    // Enter belongs to the number field, not to a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

std::uint16_t SpecialKeyTestView::modifiers() const {
    std::uint16_t flags = 0;
    for (std::size_t m = 0; m < m_modifiers.size(); ++m) {
        if (m_modifiers[m]->isChecked()) flags |= kModifiers[m].flag;
    }
    return flags;
}
