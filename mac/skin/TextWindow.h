#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "mac/core/IMacViews.h"

// The text window: what is written in the input view is sent with Return (Shift+Return and Alt+Return
// break the line) and shown in the output view; Stop ends the text being typed.
class TextWindow final : public QWidget, public ITextWindowView {
  public:
    TextWindow(ITextWindowEvents& events, std::string_view title, std::string_view inputLabel,
               std::string_view outputLabel, std::string_view stop);

    std::u16string input() const override;
    void clearInput() override { m_input->clear(); }
    std::u16string output() const override;
    void appendOutput(std::u16string_view text) override;
    void setSending(bool sending) override { m_stop->setEnabled(sending); }
    void show() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    ITextWindowEvents& m_events;
    QPlainTextEdit* m_input;
    QPlainTextEdit* m_output;
    QPushButton* m_stop;
};
