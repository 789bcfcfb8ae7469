#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

// The notice window: a small frameless window in the middle of the screen that tells the user what the
// agent is doing, without buttons; it closes by itself after its time, or when the agent closes it.
class NoticeWindow final : public QWidget {
  public:
    NoticeWindow();

    // 0 seconds: until closed.
    void showText(const QString& text, int seconds);
    QString text() const;

  private:
    QLabel* m_label;
    QTimer m_timer;
};
