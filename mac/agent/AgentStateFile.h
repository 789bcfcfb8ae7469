#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

class CHookMgr;
class CHIDTrans;

// Publishes the agent's connection state in the state file the front-end reads: a decimal number with
// the meanings of the front-end's labels (0 none, 1 connectable, 2 disconnected, 3 connected, 5 looking
// for a client to pair, 6 the PIN was typed and the client is connecting, 7 no dongle).
class AgentStateFile {
  public:
    static constexpr int kNoDongle = 7;

    explicit AgentStateFile(std::filesystem::path file) : m_file(std::move(file)) {}

    // The number for the dongle's state in the hook manager.
    static int stateOf(const CHookMgr& hooks, std::uint16_t dongle, const CHIDTrans& trans);
    // Writes the number when it differs from the last one written; the file is replaced whole.
    void publish(int state);

  private:
    const std::filesystem::path m_file;
    std::optional<int> m_written;
};
