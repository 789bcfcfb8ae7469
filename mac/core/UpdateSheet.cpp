#include "mac/core/UpdateSheet.h"

#include "lib/device/HIDTrans.h"
#include "lib/keys/IKeyMap.h"
#include "lib/settings/ConfigMgr.h"
#include "mac/core/ISheetPrompts.h"
#include "mac/core/IUpdateSheetView.h"

namespace {

constexpr std::uint16_t kDevice = 0;

// The sheet's messages by number.
constexpr int kMsgDownloading = 1;
constexpr int kMsgDownloaded = 2;
constexpr int kMsgFailed = 3;
constexpr int kMsgChecking = 9;
constexpr int kMsgOffer = 10;
constexpr int kMsgNoAnswer = 11;

}  // namespace

UpdateSheet::UpdateSheet(AutoUpdater& updater, Services services, IUpdateSheetView& view,
                         ISheetPrompts& prompts, std::function<std::string(int)> message)
    : m_updater(updater),
      m_services(std::move(services)),
      m_view(view),
      m_prompts(prompts),
      m_message(std::move(message)) {}

void UpdateSheet::Open() {
    m_view.showMessage(m_message(kMsgChecking));
    m_view.setButtons(false, false);
    const std::wstring previous = m_services.config.GetConfigValueSZ(kDevice, SYSTEM_PrevVersion);
    const std::string prevVersion(previous.begin(), previous.end());
    m_view.runInBackground([this, prevVersion] {
        const AutoUpdater::CheckResult result = m_updater.checkUpdate(prevVersion);
        return [this, result] { OnChecked(result); };
    });
}

void UpdateSheet::OnChecked(const AutoUpdater::CheckResult& result) {
    switch (result.check) {
        case AutoUpdater::Check::Failed:
            m_view.showMessage(m_message(kMsgNoAnswer));
            m_view.setButtons(false, true);
            break;
        case AutoUpdater::Check::Current:
            m_prompts.alert("IDS_UPDATE_MSG12");
            m_view.close();
            break;
        case AutoUpdater::Check::Offered:
            m_offer = result.offer;
            m_view.showMessage(m_message(kMsgOffer));
            m_view.setButtons(true, true);
            break;
    }
}

void UpdateSheet::OnDo() {
    m_view.setProgress(0);
    m_view.showMessage(m_message(kMsgDownloading));
    m_view.setButtons(false, false);
    m_view.runInBackground([this] {
        const int code = m_updater.download(m_offer, m_services.downloadRoot,
                                            [this](int percent) { m_view.setProgress(percent); });
        return [this, code] { OnDownloaded(code); };
    });
}

void UpdateSheet::Fail() {
    m_view.showMessage(m_message(kMsgFailed));
    m_view.setButtons(true, true);
}

void UpdateSheet::OnDownloaded(int code) {
    if (code != CAutoUpdater::kOk) {
        Fail();
        return;
    }
    m_view.showMessage(m_message(kMsgDownloaded));
    CConfigMgr& config = m_services.config;
    const std::wstring previous = config.GetConfigValueSZ(kDevice, SYSTEM_PrevVersion);
    const std::string marked = m_updater.previousVersionAfter(m_offer);
    config.SetConfigValue(kDevice, SYSTEM_Boot, 1u);
    config.SetConfigValue(kDevice, SYSTEM_PrevVersion, std::wstring(marked.begin(), marked.end()));
    if (m_services.keyMap) m_services.keyMap->Backup(kDevice);
    config.UpdateConfig(kDevice, true);
    m_services.trans.Device_DisConnect();
    if (m_updater.startUpdater(m_services.starter)) {
        m_services.ended();
        return;
    }
    // Nothing was started: the next start is no first start after an update.
    m_services.trans.Device_Connect();
    config.SetConfigValue(kDevice, SYSTEM_Boot, 0u);
    config.SetConfigValue(kDevice, SYSTEM_PrevVersion, previous);
    config.UpdateConfig(kDevice, true);
    Fail();
}

bool UpdateSheet::OnCancel() {
    if (!m_prompts.ask("IDS_UPDATE_CLOSE")) return false;
    m_updater.cancel();
    m_view.close();
    return true;
}
