#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "agent/core/updates/ReleaseSignature.h"

namespace tw::update {

enum class ReleaseVerdict {
    Good,
    NoManifest,     // SHA256SUMS missing or too large
    BadManifest,    // a line of another shape, an unsafe or repeated path
    NoSignature,    // SHA256SUMS.sig missing
    BadSignature,   // not the key's signature of this version's manifest
    UnsafePath,     // a file name that would leave the folder
    NotInManifest,  // a file the manifest does not name
    MissingFile,    // named, but not a plain file in the folder
    SumDiffers,     // its bytes are not the signed ones
};

struct ReleaseCheck {
    ReleaseVerdict verdict = ReleaseVerdict::Good;
    // The file the verdict is about, when it is about one.
    std::string file;

    bool good() const { return verdict == ReleaseVerdict::Good; }
    // One line for the log and for people: "fw/DSP.bin: its SHA-256 sum differs from the signed one".
    std::string describe() const;
};

// Whether the named files of the release in `folder` are the ones the release key signed for `version`:
// the manifest's signature is checked first, then each file's path, presence and sum. This is the check
// that stands between a download and running anything from it.
ReleaseCheck VerifyReleaseFiles(const std::filesystem::path& folder, std::string_view version,
                                const ReleasePublicKey& key, const std::vector<std::string>& files);

// A whole release folder: the signature, every file the manifest names, and no file beside them that the
// manifest leaves out (symbolic links count as such).
ReleaseCheck VerifyWholeRelease(const std::filesystem::path& folder, std::string_view version,
                                const ReleasePublicKey& key);

}  // namespace tw::update
