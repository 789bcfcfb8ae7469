#pragma once

#include <cstddef>

// What libTWRestore.so offers the program that updates a dongle: one C export, CreateTWRestore, that makes
// the restore object. The caller binds the export by name (dlopen, dlsym) and calls the operations through
// this interface, that is by their place in the virtual table: the order below is part of the library's
// binary interface. Never reorder or insert; a new operation goes after the last.
//
// The object belongs to the library and lives until the process ends; the caller never deletes it (the
// destructor is not callable through this interface). The library keeps process-wide state (its device set
// and settings), so load it with RTLD_NODELETE or never unload it.
// Threads: one thread at a time.
class ITWRestore {
  public:
    // The text getters fill a caller's buffer of this many UTF-16 units: they clear it, then copy at most
    // kNameUnits - 1 units of the setting and a terminating zero.
    static constexpr std::size_t kNameUnits = 31;

    // Slot 0: before the flash is rewritten, takes the user's settings (and, with user backup, the key
    // maps) from dongle 0 into files on the PC, and removes the agent's auto-start entry. True in every
    // case: a dongle that could not be read leaves the PC's earlier copy in place.
    virtual bool TakeUserInfo() = 0;
    // Slot 1: after the update, writes them back into dongle 0, brings data of older versions up to date,
    // loads the dongle's device function again, writes its name and records its new address. False when
    // there was no dongle or a step failed (after telling the user the code).
    virtual bool RestoreUserInfo() = 0;
    // Slots 2 to 4: the settings "Bluetooth" (the module name to write), "Volume" (the disk's label, also
    // the name by which the running agent is detected) and "Execute" (the agent's auto-start entry name,
    // the caption of the caller's window).
    virtual void GetBluetoothName(char16_t* buffer) = 0;
    virtual void GetVolumeName(char16_t* buffer) = 0;
    virtual void GetExecuteName(char16_t* buffer) = 0;
    // Slot 5: the caller starts the update by itself.
    virtual bool IsAutoExec() = 0;
    // Slot 6: no usage statistics are recorded.
    virtual bool IsSkipLog() = 0;

  protected:
    ~ITWRestore() = default;
};

// Where the caller finds the library, relative to the folder of its own executable, and the export.
inline constexpr char kTWRestoreLibraryPath[] = "Lib/libTWRestore.so";
inline constexpr char kCreateTWRestoreName[] = "CreateTWRestore";
// Makes the object; null when it could not be made.
using CreateTWRestoreFunction = ITWRestore* (*)();
extern "C" ITWRestore* CreateTWRestore();
