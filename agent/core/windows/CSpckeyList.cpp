#include "agent/core/windows/CSpckeyList.h"

#include "agent/core/AgentStrings.h"
#include "agent/core/connection/CHookMgr.h"
#include "agent/core/CWindowTimers.h"
#include "agent/core/windows/WindowStrings.h"
#include "lib/device/HIDTrans.h"
#include "lib/keys/SpecialKeys.h"

using namespace tw::agent;

namespace {

// The picker tests on the first dongle, whichever dongle's group is edited.
constexpr std::uint16_t kTestDongle = 0;

struct TourStep {
    ISpckeyListView::TourTarget target;
    std::uint32_t text;
    const char* prefix;
};
constexpr TourStep kTour[] = {{ISpckeyListView::TourTarget::List, str::kTourList, "1. "},
                              {ISpckeyListView::TourTarget::Test, str::kTourTest, "2. "},
                              {ISpckeyListView::TourTarget::Ok, str::kTourOk, "3. "}};

}  // namespace

CSpckeyList::CSpckeyList(const WindowHost& host, std::uint32_t deviceFunction, std::uint8_t current)
    : m_host(host), m_deviceFunction(deviceFunction), m_current(current) {}

CSpckeyList::~CSpckeyList() {
    EndTour();
}

std::optional<std::uint8_t> CSpckeyList::DoModal() {
    m_view = m_host.views.createSpckeyListView(*this);
    m_view->setTexts({m_host.Text(str::kPickerCaption), m_host.Text(str::kCodeHeader), "Special Key",
                      m_host.Text(str::kTestButton), m_host.Text(str::kHelpButton), m_host.Text(str::kOk),
                      m_host.Text(str::kCancel)});
    std::vector<std::pair<std::string, std::string>> rows;
    for (int code = 0; code < tw::keys::kNamedSpecialKeys; ++code) {
        rows.emplace_back(
            "  " + std::to_string(code),
            std::string(tw::keys::specialKeyName(static_cast<std::uint8_t>(code), m_deviceFunction)));
    }
    m_view->setRows(rows);
    m_view->select(m_current < tw::keys::kNamedSpecialKeys ? m_current : 0);
    const int result = m_view->runModal();
    EndTour();
    const int row = m_view->selection();
    m_view.reset();
    if (result != IDOK || row < 0 || row >= tw::keys::kNamedSpecialKeys) return std::nullopt;
    return static_cast<std::uint8_t>(row);
}

void CSpckeyList::OnTest(int row) {
    if (row < 0 || row >= tw::keys::kNamedSpecialKeys) return;
    if (m_host.hookMgr.ConnState(kTestDongle) != CHookMgr::kStateConnected) {
        m_host.Message(m_host.Text(str::kNoDongle), MessageBoxKind::Information);
        return;
    }
    m_host.context.trans.Device_FakeSpecialKey(kTestDongle,
                                               tw::keys::specialKeyWireCode(static_cast<std::uint8_t>(row)));
}

void CSpckeyList::OnHelp() {
    if (m_tourStep >= 0) {
        EndTour();
        return;
    }
    m_tourStep = 0;
    ShowTourStep();
}

void CSpckeyList::ShowTourStep() {
    if (m_tourStep >= static_cast<int>(std::size(kTour))) {
        EndTour();
        m_view->clickOk();
        return;
    }
    const TourStep& step = kTour[m_tourStep];
    m_view->showTourBalloon(step.target, step.prefix + m_host.Text(step.text));
    m_tourTimer = m_host.timers.Start(kTourStep, [this] {
        m_tourTimer = 0;
        ++m_tourStep;
        ShowTourStep();
    });
}

void CSpckeyList::EndTour() {
    if (m_tourStep < 0) return;
    m_tourStep = -1;
    if (m_tourTimer != 0) m_host.timers.Kill(m_tourTimer);
    m_tourTimer = 0;
    if (m_view) m_view->hideTourBalloon();
}
