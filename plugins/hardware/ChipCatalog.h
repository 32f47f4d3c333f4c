// Finds a chip's feature by the names a user picked and reads it at most once
// a pass, whichever reader is behind. A chip that went away answers what is
// missing; the list is looked at again (at most every few seconds) so a chip
// that returns, perhaps under another hwmon number, is found again.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nvsysread/FileCache.h>

#include "ChipReader.h"

namespace hardware {

// The Chip and Feature value that means "the first one this machine has".
inline constexpr const char* kAuto = "Auto";

class TChipCatalog {
public:
    // Measures passes on the clock of files (kept by reference).
    TChipCatalog(std::unique_ptr<TChipReader> reader, nvsys::TFileCache& files);

    struct TValue {
        bool Found = false;
        double Value = 0.0;
        std::string Missing;  // what is missing when not Found
    };
    // The value of the kind's feature called feature on chip ("Auto" or
    // empty: the first chip with such a feature, or its first feature).
    TValue Read(TFeatureKind kind, std::string_view chip, std::string_view feature);

    // Pick lists: the chips that have a feature of kind, and the labels of
    // the kind's features on any chip, each once; "Auto" first.
    std::string ChipChoices(TFeatureKind kind);
    std::string FeatureChoices(TFeatureKind kind);

    // Rescans happen at most this often when a feature is missing.
    static constexpr uint64_t kRescanMs = 5000;

private:
    const std::vector<TChip>& Chips();
    bool Find(TFeatureKind kind, std::string_view chip, std::string_view feature, const TChip*& foundChip,
              const TFeature*& foundFeature) const;
    std::string MissingText(TFeatureKind kind, std::string_view chip, std::string_view feature) const;
    void Relist(bool rescan);

    struct TCached {
        uint64_t AtMs = 0;
        bool Present = false;
        double Value = 0.0;
    };

    std::unique_ptr<TChipReader> reader_;
    nvsys::TFileCache& files_;
    bool listed_ = false;
    uint64_t listedGeneration_ = 0;
    uint64_t lastRescanMs_ = 0;
    bool rescanned_ = false;
    std::vector<TChip> chips_;
    std::map<std::string, TCached, std::less<>> values_;
    std::string key_;
};

}  // namespace hardware
