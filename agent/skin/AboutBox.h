#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

// The About box: the program's name and version; in its ticker form the text runs across the box.
class AboutBox final : public QDialog {
  public:
    AboutBox(const QString& title, const QString& text, bool ticker);

  private:
    QLabel* m_label;
    QString m_text;
    QTimer m_ticker;
};
