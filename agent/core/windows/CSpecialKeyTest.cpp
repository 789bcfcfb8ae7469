#include "agent/core/windows/CSpecialKeyTest.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "agent/core/windows/WindowStrings.h"
#include "lib/base/LangFormat.h"
#include "lib/device/HIDTrans.h"

using namespace tw::agent;

namespace {

constexpr std::uint16_t kDongle = 0;

// A decimal number of the field up to `max`; none for anything else (empty, signs, letters).
std::optional<int> numberIn(std::string_view text, int max) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text[0] == '-' || error != std::errc() || end != text.data() + text.size() ||
        value > max)
        return std::nullopt;
    return value;
}

// A field of binary digits as its value; none unless it holds only 0 and 1, at most four of them.
std::optional<unsigned> nibbleIn(std::string_view digits) {
    if (digits.size() > 4) return std::nullopt;
    unsigned value = 0;
    for (const char c : digits) {
        if (c != '0' && c != '1') return std::nullopt;
        value = value * 2 + static_cast<unsigned>(c - '0');
    }
    return value;
}

std::chrono::seconds intervalOf(int choice) {
    return std::chrono::seconds(
        std::clamp(kFirstTestInterval + choice, kFirstTestInterval, kLastTestInterval));
}

}  // namespace

CSpecialKeyTest::CSpecialKeyTest(const WindowHost& host, std::function<void()> closed)
    : m_host(host),
      m_closed(std::move(closed)),
      m_specialRun(host.context.runtime, host.mainWindow, host.context.trans,
                   SpecialKeyTestRun::Kind::SpecialKeys),
      m_usageRun(host.context.runtime, host.mainWindow, host.context.trans,
                 SpecialKeyTestRun::Kind::HidUsages) {}

CSpecialKeyTest::~CSpecialKeyTest() {
    m_specialRun.Stop();
    m_usageRun.Stop();
    if (m_view) m_view->close();
}

void CSpecialKeyTest::Show() {
    if (!m_view) {
        m_view = m_host.views.createSpecialKeyTestView(*this);
        m_view->setTexts({m_host.Text(str::kTestWindowCaption), m_host.Text(str::kManualLabel),
                          m_host.Text(str::kSpecialRunLabel), m_host.Text(str::kIntervalLabel),
                          m_host.Text(str::kUsageRunLabel), m_host.Text(str::kWordLabel),
                          m_host.Text(str::kSendButton), m_host.Text(str::kStart)});
    }
    m_view->show();
}

void CSpecialKeyTest::OnRunMessage(const tw::msg::Message& message) {
    if (!m_view) return;
    const auto kind = static_cast<SpecialKeyTestRun::Kind>(message.wParam);
    const bool special = kind == SpecialKeyTestRun::Kind::SpecialKeys;
    if (message.message == SpecialKeyTestRun::UM_TEST_ENDED) {
        m_view->setRunButton(
            special ? ISpecialKeyTestView::Run::SpecialKeys : ISpecialKeyTestView::Run::HidUsages,
            m_host.Text(str::kStart));
        m_view->setStatus(m_host.Text(str::kTestFinished));
        return;
    }
    const std::string value = std::to_string(message.lParam);
    m_view->setStatus(
        FormatLangText(m_host.Text(special ? str::kRunSpecialKeySent : str::kUsageSent), {value}));
}

void CSpecialKeyTest::OnManualSend(std::string_view number) {
    // A field that holds no number is out of range too: nothing that was not asked for is sent.
    if (const auto code = numberIn(number, kLastSpecialKey)) {
        m_host.context.trans.Device_FakeSpecialKey(kDongle, static_cast<std::uint8_t>(*code));
        m_view->setStatus(m_host.Text(str::kSpecialKeySent));
    } else {
        m_view->setStatus(m_host.Text(str::kSpecialKeyOutOfRange));
    }
    m_view->selectManualNumber();
}

void CSpecialKeyTest::Toggle(SpecialKeyTestRun& run, SpecialKeyTestRun& other, ISpecialKeyTestView::Run which,
                             const std::function<bool()>& begin) {
    if (run.IsRunning()) {
        run.Stop();
        m_view->setRunButton(which, m_host.Text(str::kStart));
        return;
    }
    if (other.IsRunning()) {
        m_view->setStatus(m_host.Text(str::kOtherTestRunning));
        return;
    }
    if (begin()) m_view->setRunButton(which, m_host.Text(str::kStop));
}

void CSpecialKeyTest::OnSpecialRun(std::string_view start, int interval) {
    Toggle(m_specialRun, m_usageRun, ISpecialKeyTestView::Run::SpecialKeys, [&] {
        const auto first = numberIn(start, kLastSpecialKey);
        if (!first) {
            m_view->setStatus(m_host.Text(str::kSpecialKeyOutOfRange));
            return false;
        }
        m_specialRun.Start(*first, kLastSpecialKey, 0, intervalOf(interval));
        return true;
    });
}

void CSpecialKeyTest::OnUsageRun(std::string_view start, std::uint16_t modifiers, int interval) {
    Toggle(m_usageRun, m_specialRun, ISpecialKeyTestView::Run::HidUsages, [&] {
        const auto first = numberIn(start, kLastUsage);
        if (!first) {
            m_view->setStatus(m_host.Text(str::kUsageOutOfRange));
            return false;
        }
        m_usageRun.Start(*first, kLastUsage, modifiers, intervalOf(interval));
        return true;
    });
}

void CSpecialKeyTest::OnWordDigits(int field, std::string_view digits) {
    if (field < 0 || field >= static_cast<int>(IDC_TEST_WORD.size())) return;
    const auto value = nibbleIn(digits);
    if (!value || digits.size() != 4) {
        m_view->setWordDigit(field, "");
        return;
    }
    char hex[4];
    std::snprintf(hex, sizeof hex, "%x", *value);
    m_view->setWordDigit(field, hex);
    if (field + 1 < static_cast<int>(IDC_TEST_WORD.size())) m_view->focusWordField(field + 1);
}

void CSpecialKeyTest::OnWordSend(const std::array<std::string, 4>& digits) {
    std::uint16_t word = 0;
    for (const std::string& field : digits) {
        const auto value = nibbleIn(field);
        word = static_cast<std::uint16_t>(word << 4 | value.value_or(0));
    }
    m_host.context.trans.Device_TxData(kDongle, 1, &word);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%x", word);
    m_view->setStatus(FormatLangText(m_host.Text(str::kWordSent), {hex}));
}

void CSpecialKeyTest::OnClose() {
    m_specialRun.Stop();
    m_usageRun.Stop();
    if (m_closed) m_closed();
}
