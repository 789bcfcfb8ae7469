#include "sim/LayoutKeymaps.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstring>
#include <mutex>

namespace tw::sim {

namespace {

// The Windows French layout, which clients of the French locale have, types the tilde and the grave
// accent of AltGr+2 and AltGr+7 as dead keys; the French layouts of X type them plainly. Everything else
// is X's French layout as it stands.
constexpr char kWindowsFrench[] = R"keymap(xkb_keymap {
    xkb_keycodes { include "evdev+aliases(azerty)" };
    xkb_types { include "complete" };
    xkb_compat { include "complete" };
    xkb_symbols {
        include "pc+fr(basic)+inet(evdev)"
        key <AE02> { [ eacute, 2, dead_tilde, oneeighth ] };
        key <AE07> { [ egrave, 7, dead_grave, seveneighths ] };
    };
};
)keymap";

// Windows and macOS give the accent itself for a dead key followed by a space; the X compose table gives
// an apostrophe and a quotation mark for these two.
constexpr char kComposeText[] = R"(include "%L"
<dead_acute> <space> : "´" acute
<dead_diaeresis> <space> : "¨" diaeresis
)";

struct Cache {
    std::mutex mutex;
    xkb_context* context = nullptr;
    std::array<xkb_keymap*, 5> keymaps{};
    std::array<bool, 5> tried{};
    xkb_compose_table* compose = nullptr;
    bool composeTried = false;
};

Cache& cache() {
    static Cache* const instance = new Cache;  // lives until the process ends, as do its objects
    return *instance;
}

xkb_context* context(Cache& c) {
    if (!c.context) {
        c.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (c.context) xkb_context_set_log_level(c.context, XKB_LOG_LEVEL_ERROR);
    }
    return c.context;
}

xkb_keymap* compile(xkb_context* ctx, ClientLayout layout) {
    if (layout == ClientLayout::Fr) {
        return xkb_keymap_new_from_string(ctx, kWindowsFrench, XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    xkb_rule_names names{};
    names.rules = "evdev";
    names.model = "pc105";
    switch (layout) {
        case ClientLayout::De: names.layout = "de"; break;
        case ClientLayout::Mac:
            // Both Option keys choose the third level, as on a Mac.
            names.layout = "us";
            names.variant = "mac";
            names.options = "lv3:alt_switch";
            break;
        case ClientLayout::Ko: names.layout = "kr"; break;
        default: names.layout = "us"; break;
    }
    return xkb_keymap_new_from_names(ctx, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
}

}  // namespace

xkb_keymap* layoutKeymap(ClientLayout layout) {
    Cache& c = cache();
    std::lock_guard guard(c.mutex);
    const auto i = static_cast<std::size_t>(layout);
    if (!c.tried[i] && context(c)) c.keymaps[i] = compile(c.context, layout);
    c.tried[i] = true;
    return c.keymaps[i];
}

xkb_compose_table* layoutComposeTable() {
    Cache& c = cache();
    std::lock_guard guard(c.mutex);
    if (!c.composeTried && context(c)) {
        c.compose = xkb_compose_table_new_from_buffer(c.context, kComposeText, std::strlen(kComposeText), "en_US.UTF-8",
                                                      XKB_COMPOSE_FORMAT_TEXT_V1, XKB_COMPOSE_COMPILE_NO_FLAGS);
    }
    c.composeTried = true;
    return c.compose;
}

}  // namespace tw::sim
