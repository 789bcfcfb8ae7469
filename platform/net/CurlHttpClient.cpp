#include "platform/net/CurlHttpClient.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace tw::net {

namespace {

void InitialiseCurlOnce() {
    static std::once_flag s_once;
    std::call_once(s_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What one transfer's callbacks share; libcurl hands it back to them as their user pointer.
struct Transfer {
    const FetchRequest& request;
    sys::IClock& clock;
    sys::IClock::Duration stallTimeout;
    sys::IClock::TimePoint lastActivity;
    std::uint64_t received = 0;
    bool stopped = false;
    bool tooLarge = false;
    bool stalled = false;
    bool cancelled = false;
};

std::size_t OnData(char* data, std::size_t, std::size_t size, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    transfer.lastActivity = transfer.clock.now();
    if (transfer.received + size > transfer.request.maxBytes) {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.received += size;
    if (transfer.request.onData && !transfer.request.onData(std::string_view(data, size))) {
        transfer.stopped = true;
        return 0;
    }
    return size;
}

// libcurl calls this at least about once a second, also while nothing arrives, which is what lets a
// cancel or a stall end a transfer that waits on a silent server.
int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (transfer.request.cancel && transfer.request.cancel->load()) {
        transfer.cancelled = true;
        return 1;
    }
    if (transfer.clock.now() - transfer.lastActivity >= transfer.stallTimeout) {
        transfer.stalled = true;
        return 1;
    }
    if (transfer.request.onProgress) {
        transfer.request.onProgress(static_cast<std::uint64_t>(now), static_cast<std::uint64_t>(total));
    }
    return 0;
}

}  // namespace

CurlHttpClient::CurlHttpClient(sys::IClock& clock, Options options)
    : m_clock(clock), m_options(std::move(options)) {
    InitialiseCurlOnce();
}

FetchOutcome CurlHttpClient::fetch(const FetchRequest& request) {
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return {FetchResult::OpenFailed, "libcurl could not start a transfer"};
    Transfer transfer{request, m_clock, m_options.stallTimeout, m_clock.now()};
    char error[CURL_ERROR_SIZE] = {};

    CURL* const handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, m_options.userAgent.c_str());
    if (!m_options.caFile.empty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, m_options.caFile.c_str());
        curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);

    const CURLcode code = curl_easy_perform(handle);
    const std::string detail = error[0] != '\0' ? error : curl_easy_strerror(code);
    if (code == CURLE_OK) return {FetchResult::Done, {}};
    if (transfer.cancelled) return {FetchResult::Cancelled, "cancelled"};
    if (transfer.stalled) return {FetchResult::Stalled, "nothing arrived in time"};
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) return {FetchResult::TooLarge, "too large"};
    if (transfer.stopped) return {FetchResult::Stopped, {}};
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    const bool began = status >= 200 && status < 300;
    return {began ? FetchResult::ReadFailed : FetchResult::OpenFailed, detail};
}

}  // namespace tw::net
