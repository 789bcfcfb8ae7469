#pragma once

#include <filesystem>

namespace tw::mac {

// The name of TarnwickMac's and VAAgent's folders (configuration, cache, runtime).
inline constexpr char kFolderName[] = "TarnwickMac";

// The files the front-end and its agent exchange. They live in the user's runtime folder, which only the
// user can enter, so no other user can read them or plant a link in their place.
struct MacFiles {
    std::filesystem::path folder;
    // The agent's connection state as a decimal number, UTF-8 (tw_state0).
    std::filesystem::path stateFile() const { return folder / "tw_state0"; }
    // The message window's text (tw_windowmsg).
    std::filesystem::path messageFile() const { return folder / "tw_windowmsg"; }
    // Held by the running agent, with its process id in it.
    std::filesystem::path agentLock() const { return folder / "VAAgent.lock"; }

    // $XDG_RUNTIME_DIR/TarnwickMac, or <cache home>/TarnwickMac/run where the session names no runtime
    // folder; empty when neither is known.
    static MacFiles forUser();
    // Makes the folder (and its parents) and gives it mode 0700. False when it cannot be made.
    bool ensureFolder() const;
};

}  // namespace tw::mac
