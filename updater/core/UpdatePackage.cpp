#include "updater/core/UpdatePackage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tw::updater {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ':');) fields.push_back(field);
    return fields;
}

bool sameTag(std::string tag, std::string_view wanted) {
    std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return std::toupper(c); });
    return tag == wanted;
}

std::string withoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

}  // namespace

fs::path UpdatePackage::newestFirmware() const {
    fs::path best;
    int highest = -1;
    std::error_code error;
    for (fs::directory_iterator it(dataFolder(), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() != 11 || !name.starts_with("DSP-")) continue;
        const std::string digits = name.substr(4, 3);
        if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) continue;
        const int number = std::stoi(digits);
        if (number > highest) {
            highest = number;
            best = it->path();
        }
    }
    return best;
}

void UpdateEnvironment::read(const UpdatePackage& package) {
    std::ifstream env(package.environmentFile());
    for (std::string line; std::getline(env, line);) {
        line = withoutLineEnd(line);
        if (!line.starts_with(".")) continue;
        const std::vector<std::string> fields = splitFields(line);
        const std::string value = fields.size() > 1 ? fields[1] : std::string{};
        if (sameTag(fields[0], ".COM")) maker = value;
        if (sameTag(fields[0], ".DVL")) deviceListFile = value;
        if (sameTag(fields[0], ".SFL")) flashText = value;
    }
    // The device list is a plain name inside the environment folder, never a path elsewhere.
    if (deviceListFile.empty() || fs::path(deviceListFile).filename() != deviceListFile) return;
    std::ifstream list(package.environmentFile().parent_path() / deviceListFile);
    for (std::string line; std::getline(list, line) && devices.size() < kMaxDevices;) {
        const std::vector<std::string> fields = splitFields(withoutLineEnd(line));
        if (fields.size() < 4 || !sameTag(fields[0], ".DEV")) continue;
        const auto vendor = std::strtoul(fields[1].c_str(), nullptr, 16);
        const auto product = std::strtoul(fields[2].c_str(), nullptr, 16);
        devices.push_back({static_cast<std::uint16_t>(vendor), static_cast<std::uint16_t>(product), fields[3]});
    }
}

fs::path programFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path{} : self.parent_path();
}

}  // namespace tw::updater
