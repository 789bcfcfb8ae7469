#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

// Orders names without regard to case. Only ASCII letters are folded, so the order is the same in every
// locale and a set sorted once stays sorted.
struct ci_less_w {
    using is_transparent = void;
    bool operator()(std::wstring_view a, std::wstring_view b) const;
};

// The in-memory form of a text file of [sections] and key=value lines, sections and keys sorted and
// unique without regard to case. On disk the text is UTF-8 (see Utf8Text.h); ASCII is one byte a
// character. Not thread-safe: one owner at a time.
class CIniFileW {
  public:
    class CIniSectionW {
      public:
        class CIniKeyW {
          public:
            explicit CIniKeyW(std::wstring name) : m_name(std::move(name)) {}
            const std::wstring& GetKeyName() const { return m_name; }
            const std::wstring& GetValue() const { return m_value; }
            void SetValue(std::wstring value) { m_value = std::move(value); }

          private:
            std::wstring m_name;
            std::wstring m_value;
        };
        using KeyMap = std::map<std::wstring, CIniKeyW, ci_less_w>;

        explicit CIniSectionW(std::wstring name) : m_name(std::move(name)) {}
        // Blanks and tabs around the name are dropped; an existing key is returned as it is.
        CIniKeyW* AddKey(std::wstring_view name);
        CIniKeyW* GetKey(std::wstring_view name);
        const CIniKeyW* GetKey(std::wstring_view name) const;
        void RemoveAllKeys() { m_keys.clear(); }
        const std::wstring& GetSectionName() const { return m_name; }
        const KeyMap& GetKeys() const { return m_keys; }

      private:
        std::wstring m_name;
        KeyMap m_keys;
    };
    using SectionMap = std::map<std::wstring, CIniSectionW, ci_less_w>;

    // The line end Save writes.
    static constexpr std::string_view LF{"\r\n"};

    // Reads the file. When it cannot be opened or read to the end, returns false and nothing changes, so
    // a caller can tell a damaged or unreadable file from an empty one and keep from saving over it.
    bool Load(const std::filesystem::path& path);
    // Writes the text to a new file beside `path` and renames it over `path`, so a failed write (full
    // disk) leaves the previous file whole. Returns false when the file could not be written.
    bool Save(const std::filesystem::path& path) const;

    // The same, on text in memory (the configuration block of a dongle carries it). A UTF-8 byte-order
    // mark at the start is skipped; Save writes none.
    void LoadText(std::string_view bytes);
    std::string SaveText() const;

    // Blanks and tabs around the name are dropped; an existing section is returned as it is.
    CIniSectionW* AddSection(std::wstring_view name);
    CIniSectionW* GetSection(std::wstring_view name);
    const CIniSectionW* GetSection(std::wstring_view name) const;
    void RemoveAllSections() { m_sections.clear(); }
    const SectionMap& GetSections() const { return m_sections; }

  private:
    SectionMap m_sections;
};
