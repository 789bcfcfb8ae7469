#pragma once

#include <filesystem>
#include <string>

#include "platform/net/IHttpClient.h"
#include "platform/sys/IClock.h"

namespace tw::net {

// The HTTP port over libcurl. Only https is spoken, on redirects too; certificate and host checks stay as
// libcurl sets them (on). A fetch that receives nothing for stallTimeout on the clock ends as Stalled, so
// tests stall a server and move a fake clock on instead of waiting.
class CurlHttpClient final : public IHttpClient {
  public:
    struct Options {
        std::string userAgent;
        // The certificate authorities to trust, in one PEM file; empty for the system's own.
        std::filesystem::path caFile;
        sys::IClock::Duration stallTimeout = std::chrono::seconds(30);
    };

    // The clock must outlive the client.
    CurlHttpClient(sys::IClock& clock, Options options);

    FetchOutcome fetch(const FetchRequest& request) override;

  private:
    sys::IClock& m_clock;
    Options m_options;
};

}  // namespace tw::net
