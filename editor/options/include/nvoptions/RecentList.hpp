// The recent-file list behind the main menu's "Reopen" entry, kept in the
// current user's registry. The user interface renders Menu() and calls
// PickMenuItem when the user chooses a sub-item.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nv {

inline constexpr const char* kRecentKey = "\\Software\\The Norvane Project\\Norvane2\\Editor\\Recent";

struct TRecent {
    std::string Path;
};

struct TRecentMenuItem {
    std::string Caption;  // "1. C:\path"
    int EntryIndex = 0;
};

// What the "Reopen" menu item shows.
struct TRecentMenu {
    std::vector<TRecentMenuItem> Items;
    bool Visible = false;
};

class TRecentList {
public:
    // Answers true when the file was opened.
    using OpenHandler = std::function<bool(const std::string& path)>;

    explicit TRecentList(bool loadNow = false, OpenHandler onOpen = {});

    // Appends while there is room, else pushes everything down and puts the
    // path at the top; an empty path or one already listed (ignoring case)
    // changes nothing. Neither saves nor rebuilds the menu.
    void Add(const std::string& path);
    // Removes the first entry equal to the path ignoring case, then rebuilds
    // the menu; without a match nothing happens.
    void Remove(const std::string& path);
    // Empties the list; no menu rebuild, no save.
    void Clear();
    void RebuildMenu();
    void Load();
    // False when the registry key cannot be written.
    bool Save();
    void SetMaximumLength(uint8_t length);
    uint8_t MaximumLength() const { return maximumLength_; }

    // Calls the open handler with the item's path, then removes that path
    // when the handler opened it.
    void PickMenuItem(int menuIndex);

    int Count() const { return int(entries_.size()); }
    const std::vector<TRecent>& Entries() const { return entries_; }
    const TRecentMenu& Menu() const { return menu_; }

    void SetOnOpen(OpenHandler handler) { onOpen_ = std::move(handler); }
    // Told after every menu rebuild so the user interface can redraw it.
    void SetOnMenuChanged(std::function<void(const TRecentMenu&)> handler) { onMenuChanged_ = std::move(handler); }

private:
    std::vector<TRecent> entries_;
    TRecentMenu menu_;
    OpenHandler onOpen_;
    std::function<void(const TRecentMenu&)> onMenuChanged_;
    uint8_t maximumLength_ = 5;
};

}  // namespace nv
