/*
 * Keeps recent paths in entries_, stores them under kRecentKey as values named "0", "1" and so on,
 * and shows them as a numbered menu passed to onMenuChanged_. Add and Clear leave the menu as it
 * is, while Load, Remove and SetMaximumLength rebuild it. Picking a menu item hands the path to
 * onOpen_.
 */
#include "nvoptions/RecentList.hpp"

#include <algorithm>

#include <nv2/NV2PlugInTypes.h>
#include <nvplatform/Registry.hpp>

namespace nv {

TRecentList::TRecentList(bool loadNow, OpenHandler onOpen) : onOpen_(std::move(onOpen)) {
    if (loadNow) Load();
}

// Paths match without regard to ASCII case; a duplicate is ignored and keeps its place. For
// example, with a maximum of 3, [a,b,c] plus d gives [d,a,b].
void TRecentList::Add(const std::string& path) {
    if (path.empty() || maximumLength_ == 0) return;
    for (const auto& entry : entries_)
        if (SameTextAscii(entry.Path, path)) return;
    if (entries_.size() < maximumLength_) {
        entries_.push_back({path});
        return;
    }
    // Full: everything moves down one place, the last entry drops out.
    entries_.pop_back();
    entries_.insert(entries_.begin(), TRecent{path});
}

void TRecentList::Remove(const std::string& path) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const TRecent& entry) { return SameTextAscii(entry.Path, path); });
    if (it == entries_.end()) return;
    entries_.erase(it);
    RebuildMenu();
}

void TRecentList::Clear() { entries_.clear(); }

void TRecentList::RebuildMenu() {
    menu_.Items.clear();
    for (size_t i = 0; i < entries_.size(); ++i)
        menu_.Items.push_back({std::to_string(i + 1) + ". " + entries_[i].Path, int(i)});
    menu_.Visible = !entries_.empty();
    if (onMenuChanged_) onMenuChanged_(menu_);
}

void TRecentList::Load() {
    Clear();
    // Values "0" up to the value count minus one are read in order. Each goes through Add, so
    // duplicates and the maximum length apply.
    if (RegistryKey key = RegistryKey::open(HKEY_CURRENT_USER, kRecentKey)) {
        const uint32_t count = key.valueCount();
        for (uint32_t k = 0; k < count; ++k)
            if (auto path = key.readString(std::to_string(k))) Add(*path);
    }
    RebuildMenu();
}

bool TRecentList::Save() {
    RegistryKey key = RegistryKey::create(HKEY_CURRENT_USER, kRecentKey);
    if (!key) return false;
    bool ok = true;
    // All old values go first, so a shorter list leaves no stale higher-numbered values behind.
    for (const auto& name : key.valueNames()) ok = key.deleteValue(name) && ok;
    for (size_t i = 0; i < entries_.size(); ++i) ok = key.writeString(std::to_string(i), entries_[i].Path) && ok;
    key.close();
    return ok;
}

void TRecentList::SetMaximumLength(uint8_t length) {
    maximumLength_ = length;
    if (entries_.size() <= length) return;
    // The first entries are kept and the list is saved at once.
    entries_.resize(length);
    Save();
    RebuildMenu();
}

void TRecentList::PickMenuItem(int menuIndex) {
    if (menuIndex < 0 || menuIndex >= int(menu_.Items.size())) return;
    // The item's EntryIndex is checked as well, since the menu can be out of step with entries_
    // after Add or Clear.
    const int entryIndex = menu_.Items[size_t(menuIndex)].EntryIndex;
    if (entryIndex < 0 || entryIndex >= int(entries_.size())) return;
    // Taken before the call: opening a file changes the list.
    const std::string path = entries_[size_t(entryIndex)].Path;
    if (!onOpen_) return;
    // An open the user cancelled (at the save question) or that found no
    // file keeps the entry.
    if (onOpen_(path)) Remove(path);
}

}  // namespace nv
