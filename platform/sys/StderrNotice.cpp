#include "platform/sys/StderrNotice.h"

#include <cstdio>
#include <string>

namespace tw::sys {

namespace {

const char* kindName(IUserNotice::Kind kind) {
    switch (kind) {
        case IUserNotice::Kind::Information: return "information";
        case IUserNotice::Kind::Warning: return "warning";
        case IUserNotice::Kind::Error: return "error";
    }
    return "notice";
}

}  // namespace

void StderrNotice::show(Kind kind, std::string_view title, std::string_view text) {
    // One write per notice so notices from several threads do not interleave.
    std::string out;
    out.append(title).append(" (").append(kindName(kind)).append("): ").append(text).append("\n");
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

}  // namespace tw::sys
