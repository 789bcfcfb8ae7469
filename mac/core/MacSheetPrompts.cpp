#include "mac/core/MacSheetPrompts.h"

#include "mac/core/IMacViews.h"
#include "mac/core/MacTexts.h"
#include "mac/core/TarnwickControl.h"

using tw::mac::text;

void MacSheetPrompts::alert(std::string_view name) {
    m_views.alert(text(m_texts, "IDS_APP_TITLE_VAND"), text(m_texts, name), text(m_texts, "IDS_BUTTON_OK"));
}

bool MacSheetPrompts::ask(std::string_view name) {
    return m_views.ask(text(m_texts, "IDS_APP_TITLE_VAND"), text(m_texts, name),
                       text(m_texts, "IDS_BUTTON_YES"), text(m_texts, "IDS_BUTTON_NO"));
}

void MacSheetPrompts::openMessage(std::string_view name) {
    m_control.openMsgWindow(text(m_texts, name));
}

void MacSheetPrompts::closeMessage() {
    m_control.closeMsgWindow();
}
