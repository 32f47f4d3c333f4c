/*
 * Parses /proc/diskstats text line by line into TDiskCounters, keeping only the device numbers,
 * the name, sectors read and written, and I/O ticks. It also offers lookups by name or by
 * major:minor. Lines that do not start with two numbers, a name and ten numeric counters are
 * dropped without an error.
 */
#include "DiskStats.h"

#include <charconv>

namespace storage {

namespace {

std::string_view NextField(std::string_view& line) {
    // Fields are split on blanks and tabs; line is consumed, so repeated calls walk the fields,
    // and an exhausted line yields an empty field.
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    const size_t end = line.find_first_of(" \t");
    const std::string_view field = line.substr(0, end);
    line = end == std::string_view::npos ? std::string_view() : line.substr(end);
    return field;
}

template <typename T>
bool ParseNumber(std::string_view field, T& value) {
    // An empty field fails, so a line that runs out of fields fails the number check.
    if (field.empty()) return false;
    // For an unsigned T, a sign or a value that overflows T fails; trailing characters fail the
    // end check.
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size();
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::vector<TDiskCounters> ParseDiskStats(std::string_view text) {
    std::vector<TDiskCounters> disks;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        TDiskCounters disk;
        if (!ParseNumber(NextField(line), disk.Major) || !ParseNumber(NextField(line), disk.Minor)) continue;
        const std::string_view name = NextField(line);
        if (name.empty()) continue;
        // Fields after the name: reads, merged, sectors read, ms reading,
        // writes, merged, sectors written, ms writing, in flight, io ticks.
        uint64_t fields[10] = {};
        bool complete = true;
        // Once one counter fails, && stops parsing the rest and the line is skipped; counters
        // after the tenth, such as discard counts, are ignored.
        for (uint64_t& field : fields) complete = complete && ParseNumber(NextField(line), field);
        if (!complete) continue;
        disk.Name.assign(name);
        // The indices follow the comment above: 2 is sectors read, 6 sectors written and 9 io
        // ticks.
        disk.SectorsRead = fields[2];
        disk.SectorsWritten = fields[6];
        disk.IoTicksMs = fields[9];
        disks.push_back(std::move(disk));
    }
    return disks;
}

// Both lookups return the first match in list order, or null; the pointer points into disks and
// lasts only while that vector is unchanged.
const TDiskCounters* FindDisk(const std::vector<TDiskCounters>& disks, std::string_view name) {
    for (const TDiskCounters& disk : disks)
        if (disk.Name == name) return &disk;
    return nullptr;
}

const TDiskCounters* FindDisk(const std::vector<TDiskCounters>& disks, uint32_t major, uint32_t minor) {
    for (const TDiskCounters& disk : disks)
        if (disk.Major == major && disk.Minor == minor) return &disk;
    return nullptr;
}

bool IsWatchableDisk(const TDiskCounters& disk) {
    // This is a prefix test, so "loop0" and "ram1" are excluded, as is any other name starting
    // with "ram".
    return !StartsWith(disk.Name, "loop") && !StartsWith(disk.Name, "ram");
}

}  // namespace storage
