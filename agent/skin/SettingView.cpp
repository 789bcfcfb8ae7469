#include "agent/skin/SettingView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "agent/core/IAgentViews.h"
#include "agent/skin/QtText.h"
#include "agent/skin/SetExpertPage.h"

using namespace tw::agent;

namespace {

enum Caption { kLanguage, kHotkey, kKeyMap, kSpecialKeys, kSensitivity, kName, kAddress, kVersion };

constexpr int kPageButtons[] = {IDC_SETTINGS_BASIC_BUTTON, IDC_SETTINGS_EXPERT_BUTTON,
                                IDC_SETTINGS_INPUT_BUTTON, IDC_SETTINGS_INFO_BUTTON};

QLabel* boldLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

}  // namespace

template <typename Widget>
Widget* SettingView::control(SettingsPage page, QWidget* parent, int id) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::number(id));
    m_controls[{page, id}] = widget;
    if constexpr (std::is_base_of_v<QPushButton, Widget>) widget->setAutoDefault(false);
    return widget;
}

QWidget* SettingView::find(SettingsPage page, int id) const {
    const auto it = m_controls.find({page, id});
    return it == m_controls.end() ? nullptr : it->second;
}

SettingView::SettingView(ISettingEvents& events, ISetExpertEvents& expert)
    : m_events(events),
      m_title(boldLabel(this)),
      m_pages(new QStackedWidget(this)),
      m_expert(new SetExpertPage(expert, m_pages)),
      m_dongles(new QComboBox(this)),
      m_ok(new QPushButton(this)),
      m_close(new QPushButton(this)) {
    setObjectName(QString::number(IDD_SETTINGS));
    m_title->setObjectName("title");
    m_pages->setObjectName(QString::number(IDC_SETTINGS_PAGE_AREA));
    m_dongles->setObjectName(QString::number(IDC_SETTINGS_DONGLES));
    m_dongles->hide();
    m_ok->setObjectName(QString::number(IDOK));
    m_close->setObjectName(QString::number(IDCANCEL));
    m_pages->addWidget(makeBasicPage());
    m_pages->addWidget(m_expert);
    m_pages->addWidget(makeInputPage());
    m_pages->addWidget(makeInfoPage());

    auto* pageRow = new QHBoxLayout;
    for (std::size_t p = 0; p < m_pageButtons.size(); ++p) {
        m_pageButtons[p] = new QPushButton(this);
        m_pageButtons[p]->setObjectName(QString::number(kPageButtons[p]));
        m_pageButtons[p]->setCheckable(true);
        m_pageButtons[p]->setAutoDefault(false);
        connect(m_pageButtons[p], &QPushButton::clicked, this,
                [this, p] { m_events.OnPage(static_cast<SettingsPage>(p)); });
        pageRow->addWidget(m_pageButtons[p]);
    }
    pageRow->addStretch();
    for (QPushButton* button : {m_ok, m_close}) button->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, [this] { m_events.OnOk(); });
    connect(m_close, &QPushButton::clicked, this, [this] { m_events.OnCancel(); });
    connect(m_dongles, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling) m_events.OnDongleChosen(index);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pageRow);
    layout->addWidget(m_title);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_dongles);
    layout->addLayout(buttons);
    resize(460, 400);
}

QWidget* SettingView::makeBasicPage() {
    constexpr SettingsPage page = SettingsPage::Basic;
    auto* widget = new QWidget(m_pages);
    widget->setObjectName(QString::number(IDD_SET_BASIC));
    auto* layout = new QVBoxLayout(widget);
    for (int id : {IDC_BASIC_LED, IDC_BASIC_HELP}) layout->addWidget(control<QCheckBox>(page, widget, id));
    m_captions[kLanguage] = boldLabel(widget);
    layout->addWidget(m_captions[kLanguage]);
    auto* languages = new QHBoxLayout;
    for (int id : {IDC_BASIC_FIRST_LANGUAGE, IDC_BASIC_SECOND_LANGUAGE}) {
        languages->addWidget(control<QRadioButton>(page, widget, id));
    }
    languages->addStretch();
    layout->addLayout(languages);
    layout->addWidget(control<QCheckBox>(page, widget, IDC_BASIC_AUTOSTART));
    m_captions[kHotkey] = boldLabel(widget);
    layout->addWidget(m_captions[kHotkey]);
    auto* hotkey = new QHBoxLayout;
    hotkey->addWidget(control<QLabel>(page, widget, IDC_BASIC_HOTKEY), 1);
    hotkey->addWidget(control<QPushButton>(page, widget, IDC_BASIC_HOTKEY_CHANGE));
    layout->addLayout(hotkey);
    layout->addStretch();
    for (int id : {IDC_BASIC_LED, IDC_BASIC_HELP, IDC_BASIC_FIRST_LANGUAGE, IDC_BASIC_SECOND_LANGUAGE,
                   IDC_BASIC_AUTOSTART}) {
        auto* box = static_cast<QAbstractButton*>(find(page, id));
        connect(box, &QAbstractButton::clicked, this,
                [this, id](bool checked) { m_events.OnChecked(SettingsPage::Basic, id, checked); });
    }
    connect(static_cast<QPushButton*>(find(page, IDC_BASIC_HOTKEY_CHANGE)), &QPushButton::clicked, this,
            [this] { m_events.OnClicked(SettingsPage::Basic, IDC_BASIC_HOTKEY_CHANGE); });
    return widget;
}

QWidget* SettingView::makeInputPage() {
    constexpr SettingsPage page = SettingsPage::Input;
    auto* widget = new QWidget(m_pages);
    widget->setObjectName(QString::number(IDD_SET_INPUT));
    auto* layout = new QGridLayout(widget);
    m_captions[kKeyMap] = boldLabel(widget);
    layout->addWidget(m_captions[kKeyMap], 0, 0, 1, 3);
    auto* use = control<QCheckBox>(page, widget, IDC_INPUT_KEYMAP_USE);
    layout->addWidget(use, 1, 0, 1, 2);
    layout->addWidget(control<QPushButton>(page, widget, IDC_INPUT_KEYMAP), 1, 2);
    m_captions[kSpecialKeys] = boldLabel(widget);
    layout->addWidget(m_captions[kSpecialKeys], 2, 0, 1, 2);
    layout->addWidget(control<QPushButton>(page, widget, IDC_INPUT_SPECIAL_KEYS), 2, 2);
    m_captions[kSensitivity] = boldLabel(widget);
    layout->addWidget(m_captions[kSensitivity], 3, 0, 1, 3);
    m_slider = control<QSlider>(page, widget, IDC_INPUT_SENSITIVITY);
    m_slider->setOrientation(Qt::Horizontal);
    m_slider->setRange(1, 9);
    m_slider->setTickInterval(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setPageStep(1);
    layout->addWidget(m_slider, 4, 0, 1, 2);
    layout->addWidget(control<QPushButton>(page, widget, IDC_INPUT_DEFAULT), 4, 2);
    layout->setRowStretch(5, 1);
    connect(use, &QCheckBox::clicked, this,
            [this](bool checked) { m_events.OnChecked(SettingsPage::Input, IDC_INPUT_KEYMAP_USE, checked); });
    for (int id : {IDC_INPUT_KEYMAP, IDC_INPUT_SPECIAL_KEYS, IDC_INPUT_DEFAULT}) {
        connect(static_cast<QPushButton*>(find(page, id)), &QPushButton::clicked, this,
                [this, id] { m_events.OnClicked(SettingsPage::Input, id); });
    }
    // A drag counts when the slider is let go; keys and clicks on the track move it at once.
    connect(m_slider, &QSlider::sliderReleased, this,
            [this] { m_events.OnSliderReleased(m_slider->value()); });
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (!m_filling && !m_slider->isSliderDown()) m_events.OnSliderReleased(value);
    });
    return widget;
}

QWidget* SettingView::makeInfoPage() {
    constexpr SettingsPage page = SettingsPage::Info;
    auto* widget = new QWidget(m_pages);
    widget->setObjectName(QString::number(IDD_SET_INFO));
    auto* layout = new QFormLayout(widget);
    const std::array<std::pair<Caption, int>, 3> rows = {
        {{kName, IDC_INFO_NAME}, {kAddress, IDC_INFO_ADDRESS}, {kVersion, IDC_INFO_VERSION}}};
    for (const auto& [caption, id] : rows) {
        m_captions[caption] = boldLabel(widget);
        auto* value = control<QLabel>(page, widget, id);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addRow(m_captions[caption], value);
    }
    auto* update = control<QPushButton>(page, widget, IDC_INFO_UPDATE);
    layout->addRow(update);
    m_link = new QLabel(widget);
    m_link->setObjectName("supportLink");
    layout->addRow(m_link);
    connect(update, &QPushButton::clicked, this,
            [this] { m_events.OnClicked(SettingsPage::Info, IDC_INFO_UPDATE); });
    connect(m_link, &QLabel::linkActivated, this, [this] { m_events.OnLink(); });
    return widget;
}

void SettingView::setTexts(const SettingTexts& texts) {
    setWindowTitle(qt(texts.caption));
    for (std::size_t p = 0; p < m_pageButtons.size(); ++p) m_pageButtons[p]->setText(qt(texts.pages[p]));
    m_ok->setText(qt(texts.ok));
    m_close->setText(qt(texts.close));
    const std::pair<int, const std::string*> basic[] = {{IDC_BASIC_LED, &texts.led},
                                                        {IDC_BASIC_HELP, &texts.help},
                                                        {IDC_BASIC_FIRST_LANGUAGE, &texts.firstLanguage},
                                                        {IDC_BASIC_SECOND_LANGUAGE, &texts.secondLanguage},
                                                        {IDC_BASIC_AUTOSTART, &texts.autoStart},
                                                        {IDC_BASIC_HOTKEY_CHANGE, &texts.change}};
    for (const auto& [id, text] : basic)
        static_cast<QAbstractButton*>(find(SettingsPage::Basic, id))->setText(qt(*text));
    const std::pair<int, const std::string*> input[] = {{IDC_INPUT_KEYMAP_USE, &texts.keyMapUse},
                                                        {IDC_INPUT_KEYMAP, &texts.set},
                                                        {IDC_INPUT_SPECIAL_KEYS, &texts.set},
                                                        {IDC_INPUT_DEFAULT, &texts.defaultValue}};
    for (const auto& [id, text] : input)
        static_cast<QAbstractButton*>(find(SettingsPage::Input, id))->setText(qt(*text));
    static_cast<QAbstractButton*>(find(SettingsPage::Info, IDC_INFO_UPDATE))->setText(qt(texts.update));
    const std::array<const std::string*, 8> captions = {
        &texts.languageCaption,    &texts.hotkeyCaption, &texts.keyMapCaption,  &texts.specialKeysCaption,
        &texts.sensitivityCaption, &texts.nameCaption,   &texts.addressCaption, &texts.versionCaption};
    for (std::size_t c = 0; c < captions.size(); ++c) m_captions[c]->setText(qt(*captions[c]));
    m_link->setText("<a href=\"#\">" + qt(texts.link).toHtmlEscaped() + "</a>");
}

void SettingView::setDialogFont(std::string_view face, int size) {
    QFont font = this->font();
    if (!face.empty()) font.setFamily(qt(face));
    if (size > 0) font.setPointSize(size);
    setFont(font);
}

void SettingView::setDongles(const std::vector<std::string>& names, int selected) {
    m_filling = true;
    m_dongles->clear();
    for (const std::string& name : names) m_dongles->addItem(qt(name));
    m_dongles->setCurrentIndex(selected);
    m_filling = false;
}

void SettingView::showPage(SettingsPage page, std::string_view title) {
    const int index = static_cast<int>(page);
    m_pages->setCurrentIndex(index);
    for (std::size_t p = 0; p < m_pageButtons.size(); ++p)
        m_pageButtons[p]->setChecked(static_cast<int>(p) == index);
    m_title->setText(qt(title));
}

void SettingView::setChecked(SettingsPage page, int controlId, bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(find(page, controlId))) button->setChecked(checked);
}

void SettingView::setText(SettingsPage page, int controlId, std::string_view text) {
    if (auto* label = qobject_cast<QLabel*>(find(page, controlId))) label->setText(qt(text));
}

void SettingView::setEnabled(SettingsPage page, int controlId, bool enabled) {
    if (QWidget* widget = find(page, controlId)) widget->setEnabled(enabled);
}

void SettingView::setSlider(int position) {
    m_filling = true;
    m_slider->setValue(position);
    m_filling = false;
}

ISetExpertPage& SettingView::expertPage() {
    return *m_expert;
}

std::optional<std::string> SettingView::askInstallFolder(std::string_view suggested) {
    const QString folder = QFileDialog::getExistingDirectory(this, windowTitle(), qt(suggested));
    if (folder.isEmpty()) return std::nullopt;
    return utf8(folder);
}

int SettingView::runModal() {
    m_result = IDCANCEL;
    exec();
    return m_result;
}

void SettingView::endModal(int result) {
    m_result = result;
    done(result == IDOK ? Accepted : Rejected);
}

void SettingView::reject() {
    m_events.OnCancel();
}
