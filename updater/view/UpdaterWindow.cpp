#include "updater/view/UpdaterWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>

namespace tw::updater {

namespace {

QString qtext(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

UpdaterWindow::UpdaterWindow()
    : m_start(new QPushButton(tr("Start"), this)),
      m_exit(new QPushButton(tr("Exit"), this)),
      m_status(new QLabel(this)),
      m_upper(new QProgressBar(this)),
      m_lower(new QProgressBar(this)),
      m_log(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Tarnwick Updater"));
    m_start->setObjectName(QStringLiteral("1004"));
    m_exit->setObjectName(QStringLiteral("1"));
    m_status->setObjectName(QStringLiteral("-1"));
    m_upper->setObjectName(QStringLiteral("1006"));
    m_lower->setObjectName(QStringLiteral("1000"));
    m_log->setObjectName(QStringLiteral("1007"));
    m_autoExec.setParent(this);
    m_autoExec.setObjectName(QStringLiteral("autoExec"));
    m_exit->setDefault(true);
    m_status->setMinimumHeight(48);
    m_status->setWordWrap(true);
    m_upper->setRange(0, 100);
    m_lower->setRange(0, 100);
    m_log->setReadOnly(true);
    m_log->setMinimumSize(460, 220);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_upper);
    layout->addWidget(m_lower);
    layout->addWidget(m_log, 1);
    layout->addLayout(buttons);

    m_autoExec.setSingleShot(true);
    m_autoExec.setInterval(UpdaterController::kAutoExecDelayMs);
    connect(&m_autoExec, &QTimer::timeout, this, [this] { start(); });
    connect(m_start, &QPushButton::clicked, this, [this] { start(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { reject(); });
    m_start->setEnabled(false);
    m_exit->setEnabled(false);
}

UpdaterWindow::~UpdaterWindow() {
    if (m_worker.joinable()) m_worker.join();
}

void UpdaterWindow::openUpdater(UpdaterController& controller, UpdateProcedure& procedure) {
    m_controller = &controller;
    m_procedure = &procedure;
    const bool autoExec = controller.open();
    setWindowTitle(QString::fromStdString(controller.caption()));
    if (autoExec) {
        m_start->setEnabled(false);
        m_autoExec.start();
    }
}

bool UpdaterWindow::busy() const { return m_running.load(); }

void UpdaterWindow::start() {
    m_autoExec.stop();
    if (busy() || !m_controller) return;
    UpdateJob job;
    switch (m_controller->prepareStart(job)) {
        case UpdaterController::StartResult::AgentRunning:
            done(QDialog::Rejected);
            return;
        case UpdaterController::StartResult::NoPath:
            return;
        case UpdaterController::StartResult::Run:
            break;
    }
    if (m_worker.joinable()) m_worker.join();
    m_running = true;
    setButtonsEnabled(false);
    m_worker = std::thread([this, job] {
        m_procedure->run(job);
        m_running = false;
    });
}

void UpdaterWindow::onGui(const std::function<void()>& work) {
    if (QThread::currentThread() == thread()) {
        work();
    } else {
        QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
    }
}

void UpdaterWindow::log(std::string_view text) {
    QString line = qtext(text);
    onGui([&] {
        m_log->moveCursor(QTextCursor::End);
        m_log->insertPlainText(line);
        m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
    });
}

void UpdaterWindow::lowerBar(int percent) {
    onGui([&] { m_lower->setValue(percent); });
}

void UpdaterWindow::upperBar(int percent) {
    onGui([&] { m_upper->setValue(percent); });
}

void UpdaterWindow::status(int, std::string_view text) {
    QString line = qtext(text).trimmed();
    onGui([&] { m_status->setText(line); });
}

void UpdaterWindow::clearLog() {
    onGui([&] { m_log->clear(); });
}

void UpdaterWindow::box(int, std::string_view text) {
    QString message = qtext(text).trimmed();
    onGui([&] { QMessageBox::information(this, windowTitle(), message); });
}

bool UpdaterWindow::askRetry(std::string_view text) {
    QString message = qtext(text).trimmed();
    bool retry = false;
    onGui([&] {
        retry = QMessageBox::question(this, windowTitle(), message, QMessageBox::Retry | QMessageBox::Cancel,
                                      QMessageBox::Retry) == QMessageBox::Retry;
    });
    return retry;
}

void UpdaterWindow::setButtonsEnabled(bool enabled) {
    onGui([&] {
        m_start->setEnabled(enabled);
        m_exit->setEnabled(enabled);
    });
}

void UpdaterWindow::closeWindow() {
    onGui([&] { done(QDialog::Accepted); });
}

void UpdaterWindow::closeEvent(QCloseEvent* event) {
    // The dongle's flash is being rewritten: leaving now could leave it without firmware.
    if (busy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void UpdaterWindow::reject() {
    if (!busy()) QDialog::reject();
}

}  // namespace tw::updater
