#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CConfigMgr;
class ISheetPrompts;

// The Basic page: the dongle's LED, the main window's font, the switching hotkey (changed on the hotkey
// sheet) and the language. A new font or language shows at the next start, as the user is told.
//
// Threads: the UI thread.
class Basic_Setting {
  public:
    // The one font name the page offers.
    static constexpr wchar_t kFontName[] = L"Osaka";
    // Lang's values.
    static constexpr std::uint32_t kJapanese = 1;
    static constexpr std::uint32_t kEnglish = 2;

    struct Values {
        bool led = true;
        std::wstring fontName;
        std::vector<int> fontSizes;  // the list to choose from, the stored size among them
        int fontSize = 0;
        std::wstring hotkey;
        std::uint32_t lang = kJapanese;
    };

    // uiLanguage is the language the texts are shown in ("jp" or "en"), which decides for a Lang of 0.
    Basic_Setting(CConfigMgr& config, ISheetPrompts& prompts, std::string uiLanguage)
        : m_config(config), m_prompts(prompts), m_uiLanguage(std::move(uiLanguage)) {}

    Values Load();
    // Stores the values (Lang is the language of the next start); the caller saves the configuration.
    void Save(const Values& values);

  private:
    CConfigMgr& m_config;
    ISheetPrompts& m_prompts;
    std::string m_uiLanguage;
    Values m_loaded;
};
