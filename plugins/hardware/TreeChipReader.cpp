/*
 * Reads hardware sensors straight from the hwmon tree through a file cache. List orders the hwmon
 * folders by their number, names each chip from its driver name and the device's subsystem and
 * device links, and collects each input file as a feature with its label and path. Read parses a
 * feature's file as an integer and divides it by the kind's sysfs scale. Chip names take a form
 * such as "k10temp-pci-00c3", built from the bus and address of the device.
 */
#include "TreeChipReader.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits.h>

namespace hardware {

namespace {

constexpr const char* kHwmonFolder = "/sys/class/hwmon";

struct TFileKind {
    const char* Prefix;
    TFeatureKind Kind;
    double Scale;  // sysfs units per reported unit
};
// In the order libsensors lists a chip's features.
constexpr TFileKind kFileKinds[] = {
    {"in", TFeatureKind::Voltage, 1000.0},       // millivolts
    {"fan", TFeatureKind::Fan, 1.0},             // RPM
    {"temp", TFeatureKind::Temperature, 1000.0}, // millidegrees Celsius
    {"power", TFeatureKind::Power, 1e6},         // microwatts
};

// Example: a temp input of 45000 is read as 45000 / 1000 = 45.0.
double ScaleOf(TFeatureKind kind) {
    for (const TFileKind& k : kFileKinds)
        if (k.Kind == kind) return k.Scale;
    return 1.0;
}

// The basename of what the link at path points to; empty when it is no link.
std::string LinkBaseName(const std::string& path) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    // A path that is no link gives empty; a target without '/' is returned whole.
    if (length <= 0) return {};
    std::string text(target, static_cast<size_t>(length));
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text.substr(text.find_last_of('/') + 1);
}

// "hwmon12" -> 12, for listing chips in the order they were registered.
long FolderNumber(const std::string& name) {
    long number = -1;
    // Skips the five characters of "hwmon"; a name with no number after them stays -1 and sorts
    // first.
    const char* digits = name.c_str() + std::min<size_t>(name.size(), 5);
    std::from_chars(digits, name.c_str() + name.size(), number);
    return number;
}

struct TParsedFile {
    const TFileKind* Kind = nullptr;
    int Number = 0;
    std::string Suffix;  // "input", "average"
};

// "temp3_input" -> temp, 3, input.
bool ParseFileName(const std::string& name, TParsedFile& parsed) {
    for (const TFileKind& kind : kFileKinds) {
        const std::string_view prefix = kind.Prefix;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const char* first = name.c_str() + prefix.size();
        const char* last = name.c_str() + name.size();
        auto [end, error] = std::from_chars(first, last, parsed.Number);
        // Digits must follow the prefix and be followed by '_', so "intrusion0_alarm" does not
        // match "in".
        if (error != std::errc() || end == first || end == last || *end != '_') continue;
        parsed.Kind = &kind;
        parsed.Suffix.assign(end + 1, last);
        return true;
    }
    return false;
}

}  // namespace

std::string ChipDisplayName(const std::string& prefix, const std::string& subsystem, const std::string& devName) {
    char text[256];
    if (subsystem.empty() && devName.empty()) {
        std::snprintf(text, sizeof text, "%s-virtual-0", prefix.c_str());
    } else if (subsystem == "i2c") {
        int bus = 0;
        unsigned address = 0;
        // Example: i2c devName "0-002d" with prefix "w83793" gives "w83793-i2c-0-2d"; a name that
        // does not parse gives bus 0, address 00.
        if (std::sscanf(devName.c_str(), "%d-%x", &bus, &address) != 2) return prefix + "-i2c-0-00";
        std::snprintf(text, sizeof text, "%s-i2c-%d-%02x", prefix.c_str(), bus, address);
    } else if (subsystem == "spi") {
        int bus = 0, select = 0;
        if (std::sscanf(devName.c_str(), "spi%d.%d", &bus, &select) != 2) bus = select = 0;
        std::snprintf(text, sizeof text, "%s-spi-%d-%x", prefix.c_str(), bus, select);
    } else if (subsystem == "pci") {
        unsigned domain = 0, bus = 0, slot = 0, function = 0;
        if (std::sscanf(devName.c_str(), "%x:%x:%x.%x", &domain, &bus, &slot, &function) != 4)
            domain = bus = slot = function = 0;
        // Example: "0000:00:18.3" gives (0x18 << 3) + 3 = 0xc3, so "k10temp-pci-00c3".
        std::snprintf(text, sizeof text, "%s-pci-%04x", prefix.c_str(),
                      (domain << 16) + (bus << 8) + (slot << 3) + function);
    } else if (subsystem == "acpi") {
        std::snprintf(text, sizeof text, "%s-acpi-0", prefix.c_str());
    } else if (subsystem == "hid") {
        unsigned bus = 0, vendor = 0, product = 0, id = 0;
        if (std::sscanf(devName.c_str(), "%x:%x:%x.%x", &bus, &vendor, &product, &id) != 4) bus = id = 0;
        std::snprintf(text, sizeof text, "%s-hid-%u-%x", prefix.c_str(), bus, id);
    } else if (subsystem.empty() || subsystem == "platform" || subsystem == "of_platform") {
        // Platform drivers are the old ISA chips; "nct6775.656" sits at 0x290.
        int address = 0;
        const size_t dot = devName.find_last_of('.');
        // Example: "nct6775.656" gives 656, printed as "nct6775-isa-0290"; a name without a dot
        // gives address 0.
        if (dot != std::string::npos) std::from_chars(devName.c_str() + dot + 1, devName.c_str() + devName.size(), address);
        std::snprintf(text, sizeof text, "%s-isa-%04x", prefix.c_str(), static_cast<unsigned>(address));
    } else {
        std::snprintf(text, sizeof text, "%s-virtual-0", prefix.c_str());
    }
    return text;
}

std::vector<TChip> TTreeChipReader::List(bool) {
    std::vector<TChip> chips;
    const std::vector<std::string>* folders = files_.List(kHwmonFolder);
    if (!folders) return chips;
    std::vector<std::string> ordered(*folders);
    // The stable sort keeps the listing's order among folders whose numbers are equal.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const std::string& a, const std::string& b) { return FolderNumber(a) < FolderNumber(b); });
    std::string line;
    for (const std::string& folder : ordered) {
        const std::string hwmon = std::string(kHwmonFolder) + "/" + folder;
        // Older drivers keep their files in the device's folder.
        std::string dir = hwmon;
        // A folder with no name file in either place, or with an empty name, is skipped.
        if (!files_.ReadLine(dir + "/name", line).Present()) {
            dir = hwmon + "/device";
            if (!files_.ReadLine(dir + "/name", line).Present()) continue;
        }
        if (line.empty()) continue;
        // The root prefix is needed because readlink works on real paths, not through the cache.
        const std::string base = files_.Root() + hwmon;
        TChip chip;
        chip.Name = ChipDisplayName(line, LinkBaseName(base + "/device/subsystem"), LinkBaseName(base + "/device"));

        const std::vector<std::string>* names = files_.List(dir);
        if (!names) continue;
        struct TFound {
            const TFileKind* Kind;
            int Number;
            std::string File;
        };
        std::vector<TFound> found;
        TParsedFile parsed;
        for (const std::string& name : *names) {
            if (!ParseFileName(name, parsed)) continue;
            const bool power = parsed.Kind->Kind == TFeatureKind::Power;
            // Only input files, and for power also average files, become features; files such as
            // fan1_min are ignored.
            if (parsed.Suffix != "input" && !(power && parsed.Suffix == "average")) continue;
            auto same = std::find_if(found.begin(), found.end(), [&](const TFound& f) {
                return f.Kind == parsed.Kind && f.Number == parsed.Number;
            });
            // A power feature reads its average where it has one, as `sensors` does.
            if (same == found.end())
                found.push_back({parsed.Kind, parsed.Number, name});
            else if (parsed.Suffix == "average")
                same->File = name;
        }
        // The kind pointers follow the table's order, so features sort by kind in that order, then
        // by number.
        std::sort(found.begin(), found.end(), [](const TFound& a, const TFound& b) {
            return a.Kind != b.Kind ? a.Kind < b.Kind : a.Number < b.Number;
        });
        for (const TFound& f : found) {
            TFeature feature;
            feature.Kind = f.Kind->Kind;
            const std::string stem = f.Kind->Prefix + std::to_string(f.Number);
            files_.ReadLine(dir + "/" + stem + "_label", line);
            while (!line.empty() && line.front() == ' ') line.erase(line.begin());
            // Leading spaces are stripped; an empty label falls back to the stem such as "temp3".
            feature.Label = line.empty() ? stem : line;
            feature.Handle.Path = dir + "/" + f.File;
            chip.Features.push_back(std::move(feature));
        }
        chips.push_back(std::move(chip));
    }
    return chips;
}

std::optional<double> TTreeChipReader::Read(const TFeature& feature) {
    std::string line;
    if (!files_.ReadLine(feature.Handle.Path, line).Present()) return std::nullopt;
    long long raw = 0;
    auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), raw);
    // Non-numeric file contents read as empty; trailing text after the number is ignored.
    if (error != std::errc() || end == line.data()) return std::nullopt;
    return static_cast<double>(raw) / ScaleOf(feature.Kind);
}

std::string TTreeChipReader::Where() const { return kHwmonFolder; }

}  // namespace hardware
