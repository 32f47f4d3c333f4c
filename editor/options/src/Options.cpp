/*
 * Maps each stored option to a named value under kOptionsKey through a table of field pointers,
 * built afresh for each call. Loading and saving walk the same table, so names and fields stay
 * paired. A value that is missing or rejected leaves its field as it was. After reading, the
 * indent and autosave minutes are checked and put back to their earlier values if invalid.
 * Options() hands out the single shared instance.
 */
#include "nvoptions/Options.hpp"

#include <variant>
#include <vector>

#include <nvplatform/Registry.hpp>

namespace nv {
namespace {

using FieldRef = std::variant<bool*, int32_t*, uint32_t*, uint8_t*, std::string*>;

// Field points into the TOptions the table was built from, so an entry is only usable while that
// object lives.
struct OptionEntry {
    const char* Name;
    FieldRef Field;
};

// One entry per stored value, in the order they are written.
std::vector<OptionEntry> Entries(TOptions& o) {
    auto& f = o.Files;
    auto& v = o.Visual;
    auto& fp = o.Visual.FormPanelOptions;
    auto& oi = o.OI;
    auto& tw = o.ToolWindows;
    return {
        {"Files.ShowFullPathInCaption", &f.ShowFullPathInCaption},
        {"Files.LoadLastOnStartup", &f.LoadLastOnStartup},
        {"Files.NMLIndent", &f.NMLIndent},
        {"Files.RecentLength", &f.RecentLength},
        {"Files.DefaultFolder", &f.DefaultFolder},
        {"Visual.ShowGrid", &v.ShowGrid},
        {"Visual.GridSpacingX", &v.GridSpacingX},
        {"Visual.GridSpacingY", &v.GridSpacingY},
        {"Visual.GridColor", &v.GridColor},
        {"Visual.SnapToGrid", &v.SnapToGrid},
        {"Visual.ShowDot", &v.ShowDot},
        {"Visual.FormPanelOptions.ShowGrid", &fp.ShowGrid},
        {"Visual.FormPanelOptions.GridSpacingX", &fp.GridSpacingX},
        {"Visual.FormPanelOptions.GridSpacingY", &fp.GridSpacingY},
        {"Visual.FormPanelOptions.GridColor", &fp.GridColor},
        {"Visual.FormPanelOptions.SnapToGrid", &fp.SnapToGrid},
        {"Visual.FormPanelOptions.ShowDot", &fp.ShowDot},
        {"OI.RequiredFontColor", &oi.RequiredFontColor},
        {"OI.RequiredBackgroundColor", &oi.RequiredBackgroundColor},
        {"OI.FontColor", &oi.FontColor},
        {"OI.BackgroundColor", &oi.BackgroundColor},
        {"OI.NonFontColor", &oi.NonFontColor},
        {"OI.NonBackgroundColor", &oi.NonBackgroundColor},
        {"ToolWindows.AutoRollUp", &tw.AutoRollUp},
        {"ToolWindows.ARUExcept.SnipWin", &tw.ARUExcept.SnipWin},
        {"ToolWindows.ARUExcept.OI", &tw.ARUExcept.OI},
        {"ToolWindows.ARUExcept.Palette", &tw.ARUExcept.Palette},
        {"ToolWindows.ARUExcept.VarWin", &tw.ARUExcept.VarWin},
        {"ToolWindows.Snapping.Main", &tw.Snapping.Main},
        {"ToolWindows.Snapping.SnipWin", &tw.Snapping.SnipWin},
        {"ToolWindows.Snapping.OI", &tw.Snapping.OI},
        {"ToolWindows.Snapping.Palette", &tw.Snapping.Palette},
        {"ToolWindows.Snapping.VarWin", &tw.Snapping.VarWin},
        // Added after the others: older editors never wrote it.
        {"Files.AutosaveMinutes", &f.AutosaveMinutes},
    };
}

// A day between autosaves is the most that still means anything.
constexpr uint32_t kMaxAutosaveMinutes = 24 * 60;

// The indentation is written between elements of every saved layout; anything
// but one to eight spaces would put stray text into the files.
bool IsValidIndent(const std::string& text) {
    if (text.empty() || text.size() > 8) return false;
    for (char c : text)
        if (c != ' ') return false;
    return true;
}

// std::visit picks the reader for the field's type; each reader assigns only when the value could
// be read.
void ReadEntry(const RegistryKey& key, const OptionEntry& entry) {
    struct Reader {
        const RegistryKey& key;
        const char* name;
        void operator()(bool* field) const {
            if (auto v = key.readDword(name)) *field = *v != 0;
        }
        void operator()(int32_t* field) const {
            // The DWORD's bits are reinterpreted, so a -1 written as 0xFFFFFFFF reads back as -1.
            if (auto v = key.readDword(name)) *field = int32_t(*v);
        }
        void operator()(uint32_t* field) const {
            if (auto v = key.readDword(name)) *field = *v;
        }
        void operator()(uint8_t* field) const {
            // The recent list holds at most ten entries.
            if (auto v = key.readDword(name); v && *v <= 10) *field = uint8_t(*v);
        }
        void operator()(std::string* field) const {
            if (auto v = key.readString(name)) *field = *v;
        }
    };
    std::visit(Reader{key, entry.Name}, entry.Field);
}

// Answers the result of the single registry write.
bool WriteEntry(RegistryKey& key, const OptionEntry& entry) {
    struct Writer {
        RegistryKey& key;
        const char* name;
        bool operator()(bool* field) const { return key.writeDword(name, *field ? 1u : 0u); }
        bool operator()(int32_t* field) const { return key.writeDword(name, uint32_t(*field)); }
        bool operator()(uint32_t* field) const { return key.writeDword(name, *field); }
        bool operator()(uint8_t* field) const { return key.writeDword(name, *field); }
        bool operator()(std::string* field) const { return key.writeString(name, *field); }
    };
    return std::visit(Writer{key, entry.Name}, entry.Field);
}

}  // namespace

TOptions& Options() {
    static TOptions instance;
    return instance;
}

void SetDefaultOptions(TOptions& options) { options = TOptions{}; }

void LoadOptions(TOptions& options, std::string* plugInManagerPath) {
    // The plug-in manager path comes from the key's default (unnamed) value. It is empty when that
    // value is absent, and left untouched when the key itself cannot be opened.
    if (RegistryKey manager = RegistryKey::open(HKEY_CURRENT_USER, kPlugInManagementKey)) {
        if (plugInManagerPath) *plugInManagerPath = manager.readString("").value_or(std::string());
    }
    RegistryKey key = RegistryKey::open(HKEY_CURRENT_USER, kOptionsKey);
    // Without the options key, every field keeps its current value.
    if (!key) return;
    // Kept because ReadEntry writes straight into options. An indent such as a tab, or autosave
    // minutes above 1440, reverts to what was there before the load, not to a default.
    const std::string indentBefore = options.Files.NMLIndent;
    const uint32_t autosaveBefore = options.Files.AutosaveMinutes;
    for (const auto& entry : Entries(options)) ReadEntry(key, entry);
    if (!IsValidIndent(options.Files.NMLIndent)) options.Files.NMLIndent = indentBefore;
    if (options.Files.AutosaveMinutes > kMaxAutosaveMinutes) options.Files.AutosaveMinutes = autosaveBefore;
}

bool SaveOptions(const TOptions& options) {
    RegistryKey key = RegistryKey::create(HKEY_CURRENT_USER, kOptionsKey);
    if (!key) return false;
    // Entries needs a non-const TOptions, so the table is built over a copy.
    TOptions copy = options;
    bool ok = true;
    // The write comes before "&& ok", so every entry is still written after one fails; the result
    // is false if any write failed.
    for (const auto& entry : Entries(copy)) ok = WriteEntry(key, entry) && ok;
    key.close();
    return ok;
}

}  // namespace nv
