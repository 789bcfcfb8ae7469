#pragma once

#include "mac/core/ISheetPrompts.h"

class CLangLibrary;
class IMacViews;
class TarnwickControl;

// The pages' alerts and questions as the front-end's modal boxes under its title, and the message window
// as the controller shows it.
//
// Threads: the UI thread.
class MacSheetPrompts final : public ISheetPrompts {
  public:
    MacSheetPrompts(IMacViews& views, TarnwickControl& control, const CLangLibrary& texts)
        : m_views(views), m_control(control), m_texts(texts) {}

    void alert(std::string_view name) override;
    bool ask(std::string_view name) override;
    void openMessage(std::string_view name) override;
    void closeMessage() override;

  private:
    IMacViews& m_views;
    TarnwickControl& m_control;
    const CLangLibrary& m_texts;
};
