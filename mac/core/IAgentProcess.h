#pragma once

// The background agent VAAgent as the front-end controls it: started, asked to end, looked at.
//
// Threads: the UI thread.
class IAgentProcess {
  public:
    virtual ~IAgentProcess() = default;

    // True while an agent runs for this user: the one this front-end started, or one that holds the
    // agent's lock file.
    virtual bool isRunning() = 0;
    // Starts the agent unless the one this front-end started still runs; with `pairing` it is given
    // "--pairing". The front-end does not wait for it.
    virtual void start(bool pairing) = 0;
    // Asks the agent this front-end started to end (SIGTERM) and waits until it has left the dongle.
    virtual void stop() = 0;
    // Ends an agent that an earlier front-end left running (the process named in the agent's lock file,
    // while it holds that lock); never any other process.
    virtual void endLeftover() = 0;
};
