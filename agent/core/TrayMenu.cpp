#include "agent/core/TrayMenu.h"

#include "agent/core/AgentIds.h"

using namespace tw::agent;

TrayMenu TrayMenu::forLanguage(int language) {
    if (language == 1) {
        return {IDR_TRAY_MENU_JAPANESE,
                {{ID_TRAY_OPEN, "開く"}, {ID_TRAY_PASTE, "貼り付け"}, {ID_TRAY_SETTINGS, "設定"}, {ID_APP_EXIT, "閉じる"}}};
    }
    return {IDR_TRAY_MENU_ENGLISH,
            {{ID_TRAY_OPEN, "Open"}, {ID_TRAY_PASTE, "Paste"}, {ID_TRAY_SETTINGS, "Settings"}, {ID_APP_EXIT, "Quit"}}};
}
