#pragma once

// The system hotkeys of the dongles' clients, as the hook manager asks for them to be made again after
// the client list changed, and as the main window drops them when it closes the dongles.
//
// Threads: called on the UI thread.
class IHotkeySet {
  public:
    virtual ~IHotkeySet() = default;
    virtual void RegisterAll() = 0;
    virtual void UnregisterAll() = 0;
};
