#pragma once

#include <QWidget>

#include "agent/core/windows/IHiddenPanelViews.h"

// A small tool window (kept off the taskbar) that is placed but never shown: hide() only makes sure of it.
template <typename View>
class HiddenPanel : public QWidget, public View {
  public:
    void placeAtBottomRight(const WindowRect& workArea) override {
        adjustSize();
        move(workArea.right - width(), workArea.bottom - height());
    }
    void hide() override { QWidget::hide(); }

  protected:
    explicit HiddenPanel(int dialogId) : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
        setObjectName(QString::number(dialogId));
    }
};
