#pragma once

#include "platform/sys/IAutoStart.h"
#include "platform/sys/IUserFolders.h"

namespace tw::sys {

// Auto-start entries as desktop files in <configHome>/autostart, one "<name>.desktop" per entry. A name
// that is empty, ".", "..", or holds "/" or a control character cannot name a file there and is refused.
class XdgAutoStart final : public IAutoStart {
  public:
    explicit XdgAutoStart(const IUserFolders& folders) : m_folders(folders) {}

    bool isRegistered(std::string_view name) const override;
    bool add(std::string_view name, const std::filesystem::path& program,
             const std::vector<std::string>& arguments) override;
    bool remove(std::string_view name) override;

    // The Exec value for the program and its arguments, quoted and escaped as a desktop file needs it.
    static std::string execLine(const std::filesystem::path& program,
                                const std::vector<std::string>& arguments);

  private:
    std::filesystem::path entryPath(std::string_view name) const;

    const IUserFolders& m_folders;
};

}  // namespace tw::sys
