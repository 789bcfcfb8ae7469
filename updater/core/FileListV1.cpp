#include "updater/core/FileListV1.h"

#include <cstdlib>

#include "updater/core/UpdateErrors.h"

namespace tw::updater {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxLineBytes = 260;

unsigned long number(const std::vector<std::string>& fields) {
    return fields.empty() ? 0 : std::strtoul(fields[0].c_str(), nullptr, 10);
}

}  // namespace

bool FileListV1::readLine(std::istream& list, Line& line, bool& blank) {
    std::string text;
    if (!std::getline(list, text)) return false;
    if (text.size() > kMaxLineBytes) text.resize(kMaxLineBytes);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    blank = text.find_first_not_of(" \t") == std::string::npos;
    line = Line{};
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos) return true;
    line.tagged = true;
    const std::string rest = text.substr(dot);
    std::size_t colon = rest.find(':');
    line.tag = rest.substr(0, colon);
    while (!line.tag.empty() && (line.tag.back() == ' ' || line.tag.back() == '\t')) line.tag.pop_back();
    while (colon != std::string::npos) {
        const std::size_t next = rest.find(':', colon + 1);
        if (next == std::string::npos) break;
        line.fields.push_back(rest.substr(colon + 1, next - colon - 1));
        colon = next;
    }
    return true;
}

bool FileListV1::wrongLine(const std::string& what) {
    return m_build.failWith(kErrDiskImage, "- ERROR : Wrong line in the file list : " + what + "\n");
}

bool FileListV1::readHeader(std::istream& list) {
    unsigned long folders = 0;
    unsigned long depth = 0;
    Line line;
    bool blank = false;
    while (readLine(list, line, blank)) {
        if (line.tag == ".DN") folders = number(line.fields);
        if (line.tag == ".DS") depth = number(line.fields);
        if (line.tag != ".FH") continue;
        if (folders != 0 && depth < 33) return true;
        break;
    }
    return m_build.failWith(kErrDiskImage, "- ERROR : Wrong file list header!\n");
}

bool FileListV1::body(const Line& line, bool& done) {
    Frame& frame = m_frames.back();
    const std::string name = line.fields.empty() ? std::string{} : line.fields[0];
    if (line.tag == ".EX") {
        done = true;
    } else if (line.tag == ".SD") {
        m_source = line.fields.empty() ? m_appFolder : m_appFolder / name;
    } else if (line.tag == ".MF") {
        if (line.fields.empty()) return wrongLine(line.tag);
        return m_build.takeFile(frame.dir, m_source / name);
    } else if (line.tag == ".MD") {
        if (line.fields.size() < 2) return wrongLine(line.tag + ":" + name);
        const std::uint64_t bytes = number({line.fields[1]}) * FatVolume::kEntrySize + FatVolume::kEntrySize;
        const auto clusters = static_cast<std::uint32_t>((bytes + m_build.clusterBytes() - 1) / m_build.clusterBytes());
        FatVolume::Directory folder;
        if (!m_build.makeFolder(frame.dir, name, clusters, folder)) return false;
        frame.made[name] = folder;
    } else if (line.tag == ".GD") {
        const auto made = frame.made.find(name);
        if (made == frame.made.end()) return m_build.failWith(kErrMissingItem, "- ERROR : No folder " + name + " to enter!\n");
        m_frames.push_back(Frame{name, made->second, {}});
    } else if (line.tag == ".GU") {
        if (m_frames.size() > 1) {
            Frame left = std::move(m_frames.back());
            m_frames.pop_back();
            m_frames.back().made[left.name] = left.dir;  // entering it again goes on where it ended
        }
    }
    return true;
}

bool FileListV1::run(std::istream& list, const fs::path& appFolder) {
    m_appFolder = appFolder;
    m_source = appFolder;
    std::error_code error;
    if (!fs::is_directory(appFolder, error)) return m_build.fail(kErrSourceFolder);
    if (fs::is_empty(appFolder, error) || error) return m_build.fail(kErrEmptyFolder);
    if (!readHeader(list)) return false;
    m_frames.assign(1, Frame{"", m_build.root(), {}});
    Line line;
    bool blank = false;
    bool done = false;
    while (!done && readLine(list, line, blank)) {
        if (blank) continue;
        if (!line.tagged) return wrongLine("(no tag)");
        if (!body(line, done)) return false;
    }
    return true;
}

}  // namespace tw::updater
