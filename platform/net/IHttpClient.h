#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tw::net {

// How a fetch ended. The open/read split follows what callers tell their users: nothing answered (or the
// answer was a refusal such as 404), against a transfer that broke after the content began.
enum class FetchResult {
    Done,        // the whole content arrived
    OpenFailed,  // no connection, an untrusted or wrong certificate, or a status other than 2xx
    ReadFailed,  // the connection broke after the content began
    Stopped,     // the data callback asked to stop
    TooLarge,    // more than maxBytes announced or received
    Stalled,     // nothing arrived for the client's stall timeout
    Cancelled,   // the cancel flag was raised
};

struct FetchRequest {
    std::string url;
    std::uint64_t maxBytes = 0;
    // Each piece of content as it arrives; returning false ends the fetch with Stopped.
    std::function<bool(std::string_view)> onData;
    // Bytes received so far and the announced total (0 when the server did not say). Optional.
    std::function<void(std::uint64_t received, std::uint64_t total)> onProgress;
    // Raised from any thread to end the fetch soon, also while it waits for a silent server. Optional.
    const std::atomic<bool>* cancel = nullptr;
};

struct FetchOutcome {
    FetchResult result = FetchResult::OpenFailed;
    // What went wrong, for the log ("SSL certificate problem: ...", "HTTP status 404").
    std::string detail;
};

// Fetches web content over HTTPS only, with the peer's certificate and host name always checked. One
// fetch blocks its calling thread; a client may serve several threads, each with its own fetch.
class IHttpClient {
  public:
    virtual ~IHttpClient() = default;
    virtual FetchOutcome fetch(const FetchRequest& request) = 0;
};

}  // namespace tw::net
