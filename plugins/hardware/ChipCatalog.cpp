/*
 * Keeps the reader's chip list, picks a chip and feature by the names a user gave (with Auto as a
 * wildcard), and caches each value for nearly a pass under its chip, label and kind. Read first
 * makes sure the list is current, then looks up the feature. When the feature is missing or
 * unreadable, it lists again with a rescan, at most once per kRescanMs. Pointers into the list are
 * valid only until the next relist.
 */
#include "ChipCatalog.h"

#include <algorithm>

#include <nv2/NV2PlugInTypes.h>

namespace hardware {

namespace {

bool IsAuto(std::string_view name) { return name.empty() || nv::SameTextAscii(name, kAuto); }

bool HasKind(const TChip& chip, TFeatureKind kind) {
    return std::any_of(chip.Features.begin(), chip.Features.end(),
                       [&](const TFeature& f) { return f.Kind == kind; });
}

// seen holds views into the chip list, so that list must not change while choices are gathered.
// Duplicates are compared exactly, so "fan1" offered by two chips appears once.
void AddChoice(std::string& choices, std::vector<std::string_view>& seen, std::string_view choice) {
    // "|" separates choices: a name holding one cannot be offered.
    if (choice.find('|') != std::string_view::npos) return;
    if (std::find(seen.begin(), seen.end(), choice) != seen.end()) return;
    seen.push_back(choice);
    choices += '|';
    choices += choice;
}

}  // namespace

const char* KindWord(TFeatureKind kind) {
    switch (kind) {
        case TFeatureKind::Voltage: return "voltage";
        case TFeatureKind::Fan: return "fan";
        case TFeatureKind::Temperature: return "temperature";
        case TFeatureKind::Power: return "power";
    }
    // Reached only for a value outside the four enumerators.
    return "feature";
}

TChipCatalog::TChipCatalog(std::unique_ptr<TChipReader> reader, nvsys::TFileCache& files)
    : reader_(std::move(reader)), files_(files) {}

void TChipCatalog::Relist(bool rescan) {
    chips_ = reader_->List(rescan);
    listedGeneration_ = reader_->Generation();
    listed_ = true;
    if (rescan) {
        lastRescanMs_ = files_.NowMs();
        rescanned_ = true;
    }
}

const std::vector<TChip>& TChipCatalog::Chips() {
    // Also relists when the reader's generation has moved on, because the handles of an older list
    // no longer match.
    if (!listed_ || reader_->ListOutdated(listedGeneration_)) Relist(false);
    return chips_;
}

bool TChipCatalog::Find(TFeatureKind kind, std::string_view chip, std::string_view feature, const TChip*& foundChip,
                        const TFeature*& foundFeature) const {
    // The first match in list order wins; with Auto for both names, that is the first feature of
    // the kind on the first chip that has one.
    for (const TChip& c : chips_) {
        if (!IsAuto(chip) && !nv::SameTextAscii(c.Name, chip)) continue;
        for (const TFeature& f : c.Features) {
            if (f.Kind != kind || (!IsAuto(feature) && !nv::SameTextAscii(f.Label, feature))) continue;
            foundChip = &c;
            foundFeature = &f;
            return true;
        }
    }
    return false;
}

std::string TChipCatalog::MissingText(TFeatureKind kind, std::string_view chip, std::string_view feature) const {
    const std::string where = reader_->Where();
    const std::string word = KindWord(kind);
    if (chips_.empty()) return "No hardware sensor chips (" + where + ")";
    if (IsAuto(chip)) {
        if (IsAuto(feature)) return "No chip with a " + word + " sensor (" + where + ")";
        return "No chip with the " + word + " \"" + std::string(feature) + "\" (" + where + ")";
    }
    const bool chipThere = std::any_of(chips_.begin(), chips_.end(), [&](const TChip& c) { return nv::SameTextAscii(c.Name, chip); });
    if (!chipThere) return "No sensor chip \"" + std::string(chip) + "\" (" + where + ")";
    if (IsAuto(feature)) return "Chip \"" + std::string(chip) + "\" has no " + word + " sensor";
    return "Chip \"" + std::string(chip) + "\" has no " + word + " \"" + std::string(feature) + "\"";
}

TChipCatalog::TValue TChipCatalog::Read(TFeatureKind kind, std::string_view chip, std::string_view feature) {
    Chips();
    const uint64_t now = files_.NowMs();
    // The first rescan is always allowed; later ones wait kRescanMs after the last. A miss 4000 ms
    // after a rescan is therefore answered from the old list.
    const bool mayRescan = !rescanned_ || now - lastRescanMs_ >= kRescanMs;
    const TChip* c = nullptr;
    const TFeature* f = nullptr;
    if (!Find(kind, chip, feature, c, f) && mayRescan) {
        Relist(true);
        Find(kind, chip, feature, c, f);
    }
    if (!c) return {false, 0.0, MissingText(kind, chip, feature)};

    // The cache key joins chip name, label and kind with newlines, built in a member string that
    // is reused across reads.
    key_.assign(c->Name).append(1, '\n').append(f->Label).append(1, '\n').append(KindWord(kind));
    auto cached = values_.find(key_);
    if (cached == values_.end()) cached = values_.emplace(key_, TCached{}).first;
    TCached& entry = cached->second;
    // Names of what was found, kept: a relist below replaces the chips.
    const std::string chipName = c->Name;
    const std::string label = f->Label;
    // AtMs 0 means never read. A value older than a pass less a twentieth is read again, so a pass
    // that arrives slightly early still gets a fresh value.
    if (entry.AtMs == 0 || now - entry.AtMs >= nvsys::kPassIntervalMs - nvsys::kPassIntervalMs / 20) {
        std::optional<double> value = reader_->Read(*f);
        if (!value && mayRescan) {
            // Its file went away: the chip may be back under another number.
            Relist(true);
            // The relist replaced the list that c and f pointed into. This search with the saved
            // names repoints them, or the cache entry is dropped when the feature is gone.
            if (!Find(kind, chipName, label, c, f)) {
                values_.erase(cached);
                return {false, 0.0, MissingText(kind, chip, feature)};
            }
            value = reader_->Read(*f);
        }
        // 0 is reserved for never read, so a clock reading of 0 is stored as 1.
        entry.AtMs = now == 0 ? 1 : now;
        entry.Present = value.has_value();
        entry.Value = value.value_or(0.0);
    }
    if (!entry.Present)
        return {false, 0.0,
                "The " + std::string(KindWord(kind)) + " \"" + label + "\" of chip \"" + chipName +
                    "\" cannot be read now"};
    return {true, entry.Value, {}};
}

std::string TChipCatalog::ChipChoices(TFeatureKind kind) {
    std::string choices = kAuto;
    std::vector<std::string_view> seen;
    for (const TChip& chip : Chips())
        if (HasKind(chip, kind)) AddChoice(choices, seen, chip.Name);
    return choices;
}

std::string TChipCatalog::FeatureChoices(TFeatureKind kind) {
    std::string choices = kAuto;
    std::vector<std::string_view> seen;
    for (const TChip& chip : Chips())
        for (const TFeature& f : chip.Features)
            if (f.Kind == kind) AddChoice(choices, seen, f.Label);
    return choices;
}

}  // namespace hardware
