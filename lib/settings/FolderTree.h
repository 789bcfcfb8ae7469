#pragma once

#include <filesystem>

// Copies everything inside `source` into the existing folder `destination`: sub-folders are made (or
// used as they are) and filled in turn, files replace files of the same name, symbolic links are copied
// as links (so a link to a folder is never followed into a loop). The first failure ends the copy with
// false.
bool CopyFolderTree(const std::filesystem::path& source, const std::filesystem::path& destination);

// Deletes the folder with everything in it, making write-protected folders writable on the way so their
// contents can go. Failures are ignored.
void DeleteFolderTree(const std::filesystem::path& path);
