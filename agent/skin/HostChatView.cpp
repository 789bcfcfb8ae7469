#include "agent/skin/HostChatView.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "agent/core/IAgentViews.h"
#include "agent/skin/QtText.h"

using namespace tw::agent;

namespace {

// The state pictures: a green or a grey dot.
QPixmap statePicture(int bitmap) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bitmap == IDB_CHAT_CONNECTED ? QColor(0x2e, 0xa0, 0x43) : QColor(0x9a, 0x9a, 0x9a));
    painter.drawEllipse(2, 2, 12, 12);
    return pixmap;
}

// A balloon: a tip window under its control that the user dismisses with a click.
class Balloon final : public QLabel {
  public:
    Balloon() : QLabel(nullptr, Qt::ToolTip) {
        setWordWrap(true);
        setMaximumWidth(360);
        setMargin(6);
    }

  protected:
    void mousePressEvent(QMouseEvent*) override { hide(); }
};

}  // namespace

HostChatView::HostChatView(IHostChatEvents& events)
    : m_events(events),
      m_input(new QPlainTextEdit(&m_dialog)),
      m_log(new QPlainTextEdit(&m_dialog)),
      m_picture(new QLabel(&m_dialog)),
      m_stateText(new QLabel(&m_dialog)),
      m_connect(new QPushButton(QString::fromUtf8("블루투스 연결"), &m_dialog)) {
    m_dialog.setObjectName(QString::number(IDD_HOST_CHAT));
    m_dialog.setWindowTitle("VandroAir");
    m_input->setObjectName(QString::number(IDC_CHAT_INPUT));
    m_log->setObjectName(QString::number(IDC_CHAT_LOG));
    m_log->setReadOnly(true);
    m_picture->setObjectName(QString::number(IDC_CHAT_STATE));
    m_stateText->setObjectName("stateText");
    m_connect->setObjectName(QString::number(IDC_CHAT_CONNECT));
    m_connect->setAutoDefault(false);
    auto* minimise = new QPushButton("_", &m_dialog);
    minimise->setObjectName(QString::number(IDC_CHAT_MINIMISE));
    minimise->setAutoDefault(false);
    auto* close = new QPushButton("x", &m_dialog);
    close->setObjectName(QString::number(IDC_CHAT_CLOSE));
    close->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(m_picture);
    top->addWidget(m_stateText, 1);
    top->addWidget(m_connect);
    top->addWidget(minimise);
    top->addWidget(close);
    auto* layout = new QVBoxLayout(&m_dialog);
    layout->addLayout(top);
    layout->addWidget(m_log, 3);
    layout->addWidget(m_input, 1);
    m_dialog.resize(420, 320);

    QObject::connect(m_connect, &QPushButton::clicked, [this] { m_events.OnConnect(); });
    QObject::connect(minimise, &QPushButton::clicked, [this] { m_events.OnMinimise(); });
    QObject::connect(close, &QPushButton::clicked, [this] { m_events.OnClose(); });
    for (QPlainTextEdit* edit : {m_input, m_log}) {
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        const int id = edit->objectName().toInt();
        QObject::connect(edit, &QWidget::customContextMenuRequested,
                         [this, edit, id] { m_events.OnContextMenu(id, edit->textCursor().hasSelection()); });
    }
    m_input->installEventFilter(this);
    m_dialog.installEventFilter(this);
}

HostChatView::~HostChatView() {
    for (auto& [id, balloon] : m_balloons) {
        delete balloon.data();
    }
}

bool HostChatView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == &m_dialog) {
        event->ignore();
        m_events.OnClose();
        return true;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == &m_dialog && key->key() == Qt::Key_Escape) {
        m_events.OnClose();
        return true;
    }
    if (watched == m_input && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        if (!m_events.OnEnterKey((key->modifiers() & Qt::ShiftModifier) != 0)) {
            // A plain line break, not the editor's own separator for Shift+Enter.
            m_input->insertPlainText("\n");
        }
        return true;
    }
    return false;
}

QPlainTextEdit* HostChatView::box(int id) const {
    return id == IDC_CHAT_LOG ? m_log : m_input;
}

QWidget* HostChatView::control(int id) const {
    switch (id) {
        case IDC_CHAT_LOG:
            return m_log;
        case IDC_CHAT_STATE:
            return m_picture;
        default:
            return m_input;
    }
}

QLabel* HostChatView::balloon(int controlId) const {
    const auto it = m_balloons.find(controlId);
    return it == m_balloons.end() ? nullptr : it->second.data();
}

void HostChatView::setDialogFont(std::string_view face, int size) {
    QFont font(qt(face));
    if (size > 0) {
        font.setPointSize(size);
    }
    m_dialog.setFont(font);
}

std::u16string HostChatView::inputText() const {
    return m_input->toPlainText().toStdU16String();
}

void HostChatView::clearInput() {
    m_input->clear();
}

void HostChatView::focusInput() {
    m_input->setFocus();
}

void HostChatView::appendLog(std::string_view text) {
    QTextCursor end = m_log->textCursor();
    end.movePosition(QTextCursor::End);
    end.insertText(qt(text).remove('\r'));
    m_log->setTextCursor(end);
}

void HostChatView::showState(std::string_view text, int bitmap, bool connectButton) {
    m_stateText->setText(qt(text));
    m_picture->setPixmap(statePicture(bitmap));
    m_picture->setProperty("bitmap", bitmap);
    m_connect->setVisible(connectButton);
}

void HostChatView::showBalloon(int controlId, std::string_view title, std::string_view text, BalloonIcon icon,
                               int seconds) {
    QPointer<QLabel>& balloon = m_balloons[controlId];
    if (!balloon) {
        balloon = new Balloon;
        balloon->setObjectName("balloon" + QString::number(controlId));
    }
    const QString mark = icon == BalloonIcon::Warning ? QString::fromUtf8("⚠ ") : QString();
    balloon->setText("<b>" + mark + qt(title).toHtmlEscaped() + "</b><br>" +
                     qt(text).toHtmlEscaped().replace('\n', "<br>"));
    balloon->adjustSize();
    const QWidget* at = control(controlId);
    balloon->move(at->mapToGlobal(QPoint(at->width() / 2, at->height())));
    balloon->show();
    if (seconds > 0) {
        QTimer::singleShot(seconds * 1000, balloon, [balloon] { balloon->hide(); });
    }
}

void HostChatView::hideBalloon() {
    for (auto& [id, balloon] : m_balloons) {
        if (balloon) {
            balloon->hide();
        }
    }
}

void HostChatView::showContextMenu(int box, const std::vector<ChatMenuItem>& items) {
    m_menu = std::make_unique<QMenu>();
    m_menu->setObjectName("chatMenu");
    for (const ChatMenuItem& item : items) {
        QAction* action = m_menu->addAction(qt(item.text));
        action->setObjectName(QString::number(item.command));
        action->setEnabled(item.enabled);
        const int command = item.command;
        QObject::connect(action, &QAction::triggered,
                         [this, box, command] { m_events.OnMenuCommand(box, command); });
    }
    m_menu->popup(QCursor::pos());
}

void HostChatView::copySelection(int id) {
    box(id)->copy();
}

void HostChatView::pasteInto(int id) {
    box(id)->paste();
}

WindowRect HostChatView::rect() const {
    const QRect r = m_dialog.frameGeometry();
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

void HostChatView::move(int left, int top) {
    m_dialog.move(left, top);
}

void HostChatView::show() {
    m_dialog.showNormal();
    m_dialog.raise();
    m_dialog.activateWindow();
}

void HostChatView::minimise() {
    m_dialog.showMinimized();
}

void HostChatView::close() {
    hideBalloon();
    m_dialog.hide();
}
