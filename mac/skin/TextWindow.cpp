#include "mac/skin/TextWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "agent/skin/QtText.h"

namespace {

std::u16string utf16(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

}  // namespace

TextWindow::TextWindow(ITextWindowEvents& events, std::string_view title, std::string_view inputLabel,
                       std::string_view outputLabel, std::string_view stop)
    : m_events(events) {
    setObjectName("textWindow");
    setWindowTitle(qt(title));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(qt(outputLabel), this));
    m_output = new QPlainTextEdit(this);
    m_output->setObjectName("textOutput");
    m_output->setReadOnly(true);
    layout->addWidget(m_output, 2);
    layout->addWidget(new QLabel(qt(inputLabel), this));
    m_input = new QPlainTextEdit(this);
    m_input->setObjectName("textInput");
    m_input->installEventFilter(this);
    layout->addWidget(m_input, 1);
    m_stop = new QPushButton(qt(stop), this);
    m_stop->setObjectName("textStop");
    m_stop->setEnabled(false);
    layout->addWidget(m_stop, 0, Qt::AlignRight);
    QObject::connect(m_stop, &QPushButton::clicked, [this] { m_events.stopSending(); });
    resize(420, 320);
}

std::u16string TextWindow::input() const {
    return utf16(m_input->toPlainText());
}

std::u16string TextWindow::output() const {
    return utf16(m_output->toPlainText());
}

void TextWindow::appendOutput(std::u16string_view text) {
    m_output->moveCursor(QTextCursor::End);
    m_output->insertPlainText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    m_output->moveCursor(QTextCursor::End);
}

void TextWindow::show() {
    QWidget::show();
    raise();
    activateWindow();
    m_input->setFocus();
}

bool TextWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool lineBreak = key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier);
        if (enter && !lineBreak) {
            m_events.sendInput();
            return true;
        }
        if (enter) {
            m_input->insertPlainText(QStringLiteral("\n"));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TextWindow::closeEvent(QCloseEvent* event) {
    m_events.textWindowClosed();
    event->accept();
}
