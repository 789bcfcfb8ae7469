#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CConfigMgr;
class IKeyMap;
class ISheetPrompts;

// One row of the key-map list: the source stroke's and the replacement's text, and the source's key
// index (its Mac key code), which names the mapping.
struct HotKeyManager {
    std::wstring szFrom;
    std::wstring szTo;
    std::uint16_t keyIndex = 0;
};

// The key-map sheet of the Input page: the mappings of one client's group, each a stroke pressed in a
// capture field or one of six fixed Command strokes, replaced by another.
//
// Threads: the UI thread.
class KeyMap_Control {
  public:
    struct FixedStroke {
        const wchar_t* name;
        std::uint16_t keyId;
        std::uint16_t macKey;
        std::uint16_t mask;
    };
    static const std::array<FixedStroke, 6>& FixedStrokes();

    // One side of a new mapping: a captured stroke (its text and the Mac key code the field reported) or
    // a fixed stroke by its position.
    struct Side {
        std::wstring captured;
        std::uint16_t macKey = 0;
        std::optional<int> fixed;
    };

    struct Client {
        std::wstring alias;
        int slot;  // 1 to 4
    };

    enum class AddOutcome {
        Added,
        Replaced,
        Kept,          // the user kept the mapping there was
        Refused,       // a side is empty
        RefusedClear,  // a captured side of modifiers only: both capture fields are cleared
    };

    KeyMap_Control(CConfigMgr& config, IKeyMap& keyMap, ISheetPrompts& prompts)
        : m_config(config), m_keyMap(keyMap), m_prompts(prompts) {}

    // Reads the dongle's key maps; the clients with a name, each with its slot.
    std::vector<Client> Load();
    // Makes a client's group the one edited and lists its mappings.
    void SelectClient(int slot);
    const std::vector<HotKeyManager>& rows() const { return m_rows; }

    AddOutcome OnAdd(const Side& source, const Side& replacement);
    void OnDelete(std::size_t row);
    // Asks, then empties the dongle's key map. True when emptied.
    bool OnClear();
    // Register: writes the mappings into the dongle and counts them in KeyMapNum. 0 or the write's code.
    std::int32_t OnRegister();

  private:
    struct Stroke {
        std::uint16_t keyId;
        std::uint16_t macKey;
        std::uint16_t mask;
    };
    std::optional<Stroke> StrokeOf(const Side& side) const;
    void ListRows();

    CConfigMgr& m_config;
    IKeyMap& m_keyMap;
    ISheetPrompts& m_prompts;
    int m_group = 0;
    std::vector<HotKeyManager> m_rows;
};
