#include "mac/skin/UpdateSheetView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "mac/skin/SheetText.h"

UpdateSheetView::UpdateSheetView(QWidget* parent, AutoUpdater& updater, UpdateSheet::Services services,
                                 ISheetPrompts& prompts, const CLangLibrary& texts)
    : QDialog(parent), m_updater(updater) {
    setObjectName("updateSheet");
    setWindowTitle(sheetText(texts, "IDS_APP_TITLE_VAND"));
    auto* layout = new QVBoxLayout(this);
    m_message = new QLabel(this);
    m_message->setObjectName("updateMessage");
    m_message->setWordWrap(true);
    layout->addWidget(m_message);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName("updateProgress");
    m_progress->setRange(0, 100);
    layout->addWidget(m_progress);
    auto* buttons = new QHBoxLayout;
    m_cancel = new QPushButton(sheetText(texts, "IDS_BUTTON_CANCEL"), this);
    m_cancel->setObjectName("updateCancel");
    m_do = new QPushButton(sheetText(texts, "IDS_BUTTON_UPDATE"), this);
    m_do->setObjectName("updateDo");
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_do);
    layout->addLayout(buttons);
    m_sheet = std::make_unique<UpdateSheet>(
        updater, std::move(services), *this, prompts,
        [&texts](int number) { return tw::mac::text(texts, "IDS_UPDATE_MSG" + std::to_string(number)); });
    connect(m_do, &QPushButton::clicked, this, [this] { m_sheet->OnDo(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_sheet->OnCancel(); });
}

UpdateSheetView::~UpdateSheetView() {
    m_updater.cancel();
    if (m_worker.joinable()) m_worker.join();
}

void UpdateSheetView::run() {
    m_sheet->Open();
    exec();
}

void UpdateSheetView::showMessage(std::string_view text) {
    m_message->setText(qt(text));
}

void UpdateSheetView::setButtons(bool doEnabled, bool cancelEnabled) {
    m_do->setEnabled(doEnabled);
    m_cancel->setEnabled(cancelEnabled);
}

void UpdateSheetView::setProgress(int percent) {
    QMetaObject::invokeMethod(
        m_progress, [bar = m_progress, percent] { bar->setValue(percent); }, Qt::QueuedConnection);
}

void UpdateSheetView::runInBackground(Job job) {
    if (m_worker.joinable()) m_worker.join();
    m_worker = std::thread([this, job = std::move(job)] {
        std::function<void()> done = job();
        QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection);
    });
}

void UpdateSheetView::close() {
    done(QDialog::Rejected);
}

void UpdateSheetView::reject() {
    // The window's close button is Cancel, and only while Cancel may be pressed.
    if (m_cancel->isEnabled()) m_sheet->OnCancel();
}
