/*
 * Reads hardware sensors through libsensors, with all readers in the process sharing one library
 * session behind a mutex. Open starts the library if needed and counts a user, and the destructor
 * stops it when the last user goes. List scans the detected chips into features whose handles hold
 * a chip index, a subfeature number and the session's generation. Read accepts only handles from
 * the current generation, so any restart voids the handles listed before it.
 */
#include "SensorsChipReader.h"

#include <sensors/sensors.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace hardware {

namespace {

// libsensors keeps one list of chips for the whole process, and
// sensors_cleanup frees it under every other user. So the library is started
// once for all readers of this module and stopped when the last one goes;
// a rescan restarts it and moves the generation on, which tells the other
// readers that the chip and subfeature numbers they hold are void.
struct TSession {
    std::mutex Lock;
    int Users = 0;
    bool Running = false;
    uint64_t Generation = 1;
};

TSession& Session() {
    static TSession session;
    return session;
}

// The system's configuration, else none (a broken configuration file must
// not cost the user every chip).
bool Start() {
    // When the system configuration fails to load, the library is restarted with an empty
    // temporary file, so the chips are still detected without their renames.
    if (sensors_init(nullptr) == 0) return true;
    sensors_cleanup();
    std::FILE* empty = std::tmpfile();
    if (!empty) return false;
    const bool started = sensors_init(empty) == 0;
    std::fclose(empty);
    if (!started) sensors_cleanup();
    return started;
}

struct TKindOf {
    sensors_feature_type Type;
    TFeatureKind Kind;
    sensors_subfeature_type Inputs[2];  // the first the feature has is read
};
// Power prefers the average subfeature and falls back to input; the other kinds list the same
// input twice.
constexpr TKindOf kKinds[] = {
    {SENSORS_FEATURE_IN, TFeatureKind::Voltage, {SENSORS_SUBFEATURE_IN_INPUT, SENSORS_SUBFEATURE_IN_INPUT}},
    {SENSORS_FEATURE_FAN, TFeatureKind::Fan, {SENSORS_SUBFEATURE_FAN_INPUT, SENSORS_SUBFEATURE_FAN_INPUT}},
    {SENSORS_FEATURE_TEMP, TFeatureKind::Temperature,
     {SENSORS_SUBFEATURE_TEMP_INPUT, SENSORS_SUBFEATURE_TEMP_INPUT}},
    {SENSORS_FEATURE_POWER, TFeatureKind::Power,
     {SENSORS_SUBFEATURE_POWER_AVERAGE, SENSORS_SUBFEATURE_POWER_INPUT}},
};

// Walks the detected chips from the start on each call, so index 2 takes three calls; an index
// past the end gives null.
const sensors_chip_name* ChipAt(int index) {
    int nr = 0;
    const sensors_chip_name* chip = nullptr;
    for (int i = 0; i <= index; ++i) {
        chip = sensors_get_detected_chips(nullptr, &nr);
        if (!chip) return nullptr;
    }
    return chip;
}

}  // namespace

std::unique_ptr<TSensorsChipReader> TSensorsChipReader::Open() {
    TSession& s = Session();
    std::lock_guard lock(s.Lock);
    // Only the first Open starts the library; a failed start returns null without counting a user.
    if (!s.Running) {
        if (!Start()) return nullptr;
        s.Running = true;
    }
    ++s.Users;
    return std::unique_ptr<TSensorsChipReader>(new TSensorsChipReader());
}

TSensorsChipReader::~TSensorsChipReader() {
    TSession& s = Session();
    std::lock_guard lock(s.Lock);
    // Moving the generation on here makes handles from before the stop read as empty after a later
    // restart.
    if (--s.Users == 0 && s.Running) {
        sensors_cleanup();
        s.Running = false;
        ++s.Generation;
    }
}

std::vector<TChip> TSensorsChipReader::List(bool rescan) {
    TSession& s = Session();
    std::lock_guard lock(s.Lock);
    std::vector<TChip> chips;
    // A rescan, or a session that is not running, starts over and voids every handle issued
    // before.
    if (rescan || !s.Running) {
        if (s.Running) sensors_cleanup();
        s.Running = Start();
        ++s.Generation;
    }
    if (!s.Running) return chips;
    int nr = 0;
    int index = 0;
    for (const sensors_chip_name* name = sensors_get_detected_chips(nullptr, &nr); name;
         name = sensors_get_detected_chips(nullptr, &nr), ++index) {
        char text[256];
        if (sensors_snprintf_chip_name(text, sizeof text, name) < 0) continue;
        TChip chip;
        chip.Name = text;
        int featureNr = 0;
        while (const sensors_feature* feature = sensors_get_features(name, &featureNr)) {
            const TKindOf* kind = nullptr;
            for (const TKindOf& k : kKinds)
                if (k.Type == feature->type) kind = &k;
            if (!kind) continue;
            const sensors_subfeature* input = sensors_get_subfeature(name, feature, kind->Inputs[0]);
            if (!input) input = sensors_get_subfeature(name, feature, kind->Inputs[1]);
            // Features with no readable input subfeature are left out.
            if (!input || !(input->flags & SENSORS_MODE_R)) continue;
            char* label = sensors_get_label(name, feature);
            TFeature entry;
            entry.Kind = kind->Kind;
            entry.Label = label ? label : feature->name;
            // The label buffer comes from the library and is freed here after being copied.
            std::free(label);
            entry.Handle.ChipIndex = index;
            entry.Handle.Number = input->number;
            entry.Handle.Generation = s.Generation;
            chip.Features.push_back(std::move(entry));
        }
        chips.push_back(std::move(chip));
    }
    return chips;
}

bool TSensorsChipReader::ListOutdated(uint64_t listedGeneration) const {
    TSession& s = Session();
    std::lock_guard lock(s.Lock);
    return listedGeneration != s.Generation;
}

uint64_t TSensorsChipReader::Generation() const {
    TSession& s = Session();
    std::lock_guard lock(s.Lock);
    return s.Generation;
}

std::optional<double> TSensorsChipReader::Read(const TFeature& feature) {
    TSession& s = Session();
    std::lock_guard lock(s.Lock);
    // A handle from an older generation is refused, because its chip index and number may now
    // point at another sensor.
    if (!s.Running || feature.Handle.Generation != s.Generation) return std::nullopt;
    const sensors_chip_name* chip = ChipAt(feature.Handle.ChipIndex);
    if (!chip) return std::nullopt;
    double value = 0.0;
    if (sensors_get_value(chip, feature.Handle.Number, &value) != 0) return std::nullopt;
    return value;
}

std::string TSensorsChipReader::Where() const { return "/sys/class/hwmon"; }

}  // namespace hardware
