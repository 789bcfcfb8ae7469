#pragma once

#include <string>
#include <vector>

// The tray icon's menu: the Japanese one (resource 159) when the configured language is 1, otherwise the
// English one (169). Both carry the same commands: Open, Paste (the chat window), Settings and Quit.
struct TrayMenu {
    struct Item {
        int command;
        std::string text;
    };
    int resourceId = 0;
    std::vector<Item> items;

    static TrayMenu forLanguage(int language);
};
