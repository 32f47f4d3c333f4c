// Chips as libsensors finds them on the live system: the names and labels
// the `sensors` tool shows, including those its configuration renames.
#pragma once

#include <memory>

#include "ChipReader.h"

namespace hardware {

class TSensorsChipReader final : public TChipReader {
public:
    // Null when the library cannot start (the caller reads the tree then).
    static std::unique_ptr<TSensorsChipReader> Open();
    ~TSensorsChipReader() override;

    std::vector<TChip> List(bool rescan) override;
    bool ListOutdated(uint64_t listedGeneration) const override;
    uint64_t Generation() const override;
    std::optional<double> Read(const TFeature& feature) override;
    std::string Where() const override;

private:
    TSensorsChipReader() = default;
};

}  // namespace hardware
