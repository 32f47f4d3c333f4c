// Hardware sensor chips and their features, named as the `sensors` tool
// lists them ("coretemp-isa-0000", "Core 0"). Two readers: libsensors on the
// live system, and a reader of the hwmon folders below a source root for the
// fixture trees of the tests (libsensors only ever reads the real /sys).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hardware {

enum class TFeatureKind { Voltage, Fan, Temperature, Power };

// Where a reader finds a feature again; what it means is the reader's own.
struct TFeatureHandle {
    std::string Path;        // the input file, below the root (tree reader)
    int ChipIndex = -1;      // the chip's place in the library's list (libsensors)
    int Number = -1;         // the subfeature number (libsensors)
    uint64_t Generation = 0; // the library's list the numbers belong to (libsensors)
};

struct TFeature {
    TFeatureKind Kind = TFeatureKind::Temperature;
    std::string Label;  // "Core 0", "fan1"
    TFeatureHandle Handle;
};

struct TChip {
    std::string Name;  // "coretemp-isa-0000"
    std::vector<TFeature> Features;
};

class TChipReader {
public:
    virtual ~TChipReader() = default;
    // The chips and their voltage, fan, temperature and power features.
    // rescan: look at the system again instead of answering what was found
    // before (a chip that came or went since).
    virtual std::vector<TChip> List(bool rescan) = 0;
    // True when a list answered before no longer matches the reader's
    // handles (another user made the library look again): list anew.
    virtual bool ListOutdated(uint64_t listedGeneration) const = 0;
    virtual uint64_t Generation() const = 0;
    // The feature's input in degrees Celsius, revolutions per minute, volts
    // or watts; empty when it cannot be read now.
    virtual std::optional<double> Read(const TFeature& feature) = 0;
    // Where the reader looks, for messages ("/sys/class/hwmon").
    virtual std::string Where() const = 0;
};

// The kind's word in messages and pick lists: "temperature", "fan", ...
const char* KindWord(TFeatureKind kind);

}  // namespace hardware
