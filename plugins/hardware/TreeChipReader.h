// Chips read straight from the hwmon folders below a source root, named the
// way libsensors names them: the chip's name file, its bus (from the device's
// subsystem) and its address. Used for fixture trees, and on the live system
// when libsensors cannot start.
#pragma once

#include <string>

#include <nvsysread/FileCache.h>

#include "ChipReader.h"

namespace hardware {

class TTreeChipReader final : public TChipReader {
public:
    // Reads through files, whose root is the tree's (kept by reference).
    explicit TTreeChipReader(nvsys::TFileCache& files) : files_(files) {}

    std::vector<TChip> List(bool rescan) override;
    bool ListOutdated(uint64_t) const override { return false; }
    uint64_t Generation() const override { return 0; }
    std::optional<double> Read(const TFeature& feature) override;
    std::string Where() const override;

private:
    nvsys::TFileCache& files_;
};

// The name `sensors` shows for a chip called prefix whose hwmon device is
// devName (the basename of its device link, "coretemp.0", "0000:00:18.3") on
// the bus subsystem ("platform", "pci", "i2c", ...; empty: no device link).
std::string ChipDisplayName(const std::string& prefix, const std::string& subsystem, const std::string& devName);

}  // namespace hardware
