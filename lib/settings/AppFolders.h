#pragma once

#include <filesystem>

// The fixed name of the program's folders, its executable and its auto-start entry.
inline constexpr char kAppFolderName[] = "VandroAir";

// Another program's folders go by its own name: set once at its start, before any other thread runs.
void SetAppFolderName(const char* name);

// The program folder <data home>/VandroAir, the configuration folder <config home>/VandroAir (settings
// and key-map backups) and the temporary folder <cache home>/VandroAir (downloads). False, with `out`
// unchanged, when the system names no home folder for them.
bool GetProgramFolder(std::filesystem::path& out);
bool GetConfigFolder(std::filesystem::path& out);
bool GetTempFolder(std::filesystem::path& out);

// Makes sure the program and configuration folders exist; true.
bool EnsureProgramFolders();

// Creates the folder (and missing parents). True only when this call created it; false when it already
// existed or could not be made.
bool EnsureFolder(const std::filesystem::path& path);
