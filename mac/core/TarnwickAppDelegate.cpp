#include "mac/core/TarnwickAppDelegate.h"

#include "lib/base/LangLibrary.h"
#include "lib/device/HIDTrans.h"
#include "lib/settings/ConfigMgr.h"
#include "mac/core/MacTexts.h"

namespace {
constexpr std::uint16_t kDongle = 0;
}

TarnwickAppDelegate::TarnwickAppDelegate(MacContext& context, IMacViews& views, tw::sys::IUserNotice& notice,
                                         std::filesystem::path programFolder, std::string sessionLanguage,
                                         KeyMapSource keyMap)
    : m_context(context),
      m_views(views),
      m_notice(notice),
      m_programFolder(std::move(programFolder)),
      m_language(std::move(sessionLanguage)),
      m_keyMap(std::move(keyMap)) {}

bool TarnwickAppDelegate::loadTexts(const std::string& language) {
    m_language = language;
    return loadLanguageAtStartup(m_context.texts, tw::mac::textFileName(language), m_programFolder, m_notice,
                                 "Vandro Air") == 0;
}

std::optional<int> TarnwickAppDelegate::launch() {
    if (!loadTexts(m_language)) return kExitStartupFailed;
    if (m_context.trans.Device_Connect() != 0) {
        m_views.alert(tw::mac::text(m_context.texts, "IDS_APP_TITLE_VAND"),
                      tw::mac::text(m_context.texts, "IDS_DEVICE_NOEXIST"),
                      tw::mac::text(m_context.texts, "IDS_BUTTON_OK"));
        return 0;
    }
    CConfigMgr& config = m_context.config;
    config.InitConfig(kDongle);
    const std::uint32_t lang = config.GetConfigValueDW(kDongle, SYSTEM_Lang);
    if (lang == 0) {
        config.SetConfigValue(kDongle, SYSTEM_Lang, 1u);
        config.UpdateConfig(kDongle, true);
    }
    if (!loadTexts(std::string(tw::mac::languageOfLang(lang == 0 ? 1 : lang)))) return kExitStartupFailed;
    if (m_keyMap && m_context.keyMap == nullptr) m_context.keyMap = m_keyMap();

    m_controller = std::make_unique<TarnwickControl>(m_context, m_views);
    m_controller->start();
    m_controller->windowDidLoad();
    return std::nullopt;
}
