#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sim/SimModule.h"

namespace tw::sim {

// The text file in which the daemon keeps one dongle's clients and pairing list across its restarts, beside
// the flash and EEPROM images. One line per client, in the order the module met them:
//
//   tw-dongle-sim clients 2
//   client ff:ee:dd:cc:bb:aa slot=0 range=in lamps=2 layout=fr pin=0000
//   client 66:55:44:33:22:11 slot=- range=out lamps=0 layout=us pin=12%2034
//   end
//
// slot is the client's place in the pairing list ("-": not paired); layout the client's keyboard layout;
// the PIN escapes '%', spaces and control bytes as %XX. The closing line tells a whole file from one cut
// short. Files of version 1, whose lines have no layout, are read as US clients.
// Thread contract: none of its own; the daemon calls it under the dongle's lock.
class SimClientFile {
public:
    explicit SimClientFile(std::string path);

    // The kept state; an absent file keeps nothing. A file that cannot be read or understood is moved
    // aside (to PATH.damaged, or PATH.damaged-N when that is taken), never deleted; the state is then
    // empty and report says what happened. Should the move fail too, this file is left alone for the
    // rest of the run: saves then skip it rather than write over it.
    SimModule::KeptState load(std::string& report);
    // Writes the state when it differs from what the file holds: a temporary file beside it, flushed to
    // the disk, then renamed over it, so a reader sees the old file or the new one, never a mix.
    bool save(const SimModule::KeptState& state, std::string& error);

    static std::string format(const SimModule::KeptState& state);
    // Nothing for a text that is not a whole, consistent file (pairing slots 0..n-1 once each, at most
    // eight, every address once).
    static std::optional<SimModule::KeptState> parse(std::string_view text);

private:
    bool moveAside(std::string& where);

    const std::string m_path;
    std::optional<std::string> m_written;  // what the file holds, once known
    bool m_leftAlone = false;
};

}  // namespace tw::sim
