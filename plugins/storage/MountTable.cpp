/*
 * Parses /proc/self/mountinfo into TMount records and picks the mounts that hold user data.
 * ParseMountInfo walks each line's fixed fields, skips the optional fields up to the "-" separator
 * and decodes octal escapes. IsRealFileSystem classifies a mount by mount point, type lists, bind
 * root and device number. RealMountPoints combines it with FindMount, so only the mount now
 * visible at each point is listed.
 */
#include "MountTable.h"

#include <algorithm>
#include <charconv>

namespace storage {

namespace {

// Fields of a line are separated by single blanks; none is empty.
std::string_view NextField(std::string_view& line) {
    // Only blanks separate fields here; a tab inside a field arrives as an escape.
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    const size_t end = line.find(' ');
    const std::string_view field = line.substr(0, end);
    line = end == std::string_view::npos ? std::string_view() : line.substr(end);
    return field;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

}  // namespace

// The kernel writes blank, tab, line feed and backslash as \ooo.
std::string DecodeMountField(std::string_view field) {
    std::string text;
    text.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // The check on i + 3 keeps all three digits inside the field; a backslash without three
        // octal digits is copied as is.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
            IsOctal(field[i + 3])) {
            // Example: "\040" is 0*64 + 4*8 + 0 = 32, a blank, so "/media/USB\040STICK" decodes to
            // "/media/USB STICK".
            text += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

namespace {

bool ParseDeviceNumbers(std::string_view field, uint32_t& major, uint32_t& minor) {
    const size_t colon = field.find(':');
    if (colon == std::string_view::npos) return false;
    const char* end = field.data() + field.size();
    // Example: "8:1" gives major 8 and minor 1; a sign, an empty side or trailing text fails the
    // checks below.
    auto [afterMajor, e1] = std::from_chars(field.data(), field.data() + colon, major);
    auto [afterMinor, e2] = std::from_chars(field.data() + colon + 1, end, minor);
    return e1 == std::errc() && e2 == std::errc() && afterMajor == field.data() + colon && afterMinor == end;
}

// Kernel and memory file systems: nothing a user stores lives there.
constexpr std::string_view kVirtualTypes[] = {
    "proc",     "sysfs",      "devtmpfs", "devpts",     "tmpfs",      "ramfs",    "cgroup",  "cgroup2",
    "securityfs", "pstore",   "debugfs",  "tracefs",    "configfs",   "fusectl",  "mqueue",  "hugetlbfs",
    "bpf",      "autofs",     "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs",    "selinuxfs", "squashfs",
    "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs", "nfsd", "overlay"};

// Disk and network file systems that report no block device of their own.
constexpr std::string_view kDeviceLessTypes[] = {"btrfs", "zfs",   "nfs",      "nfs4",     "cifs",  "smb3",
                                                  "smbfs", "9p",    "virtiofs", "fuse.sshfs", "ceph", "glusterfs",
                                                  "fuse.rclone", "bcachefs"};

template <size_t N>
bool OneOf(std::string_view type, const std::string_view (&types)[N]) {
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

}  // namespace

std::vector<TMount> ParseMountInfo(std::string_view text) {
    std::vector<TMount> mounts;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        // The ids are read only to move past them; their values are not checked.
        NextField(line);  // mount id
        NextField(line);  // parent id
        TMount mount;
        if (!ParseDeviceNumbers(NextField(line), mount.Major, mount.Minor)) continue;
        const std::string_view root = NextField(line);
        const std::string_view point = NextField(line);
        NextField(line);  // mount options
        // Optional fields ("shared:1", "master:2") up to the lone "-".
        std::string_view field = NextField(line);
        while (!field.empty() && field != "-") field = NextField(line);
        // A line that ends before the "-" lacks the type and source, so it is skipped.
        if (field != "-") continue;
        const std::string_view type = NextField(line);
        const std::string_view source = NextField(line);
        // Source may be empty; only the root, mount point and type are required.
        if (root.empty() || point.empty() || type.empty()) continue;
        mount.Root = DecodeMountField(root);
        mount.MountPoint = DecodeMountField(point);
        mount.FsType = DecodeMountField(type);
        mount.Source = DecodeMountField(source);
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

bool IsRealFileSystem(const TMount& mount) {
    // A container's root is its disk, whatever it is made of.
    if (mount.MountPoint == "/") return mount.FsType != "rootfs" || mount.Major != 0;
    if (OneOf(mount.FsType, kVirtualTypes)) return false;
    // A folder bound elsewhere (a container's /etc/hosts) repeats its file system.
    if (mount.Root != "/" && mount.FsType != "btrfs") return false;
    // Any remaining type with a real device number counts; device number 0 is accepted only for
    // the listed types.
    if (mount.Major != 0) return true;
    return OneOf(mount.FsType, kDeviceLessTypes);
}

const TMount* FindMount(const std::vector<TMount>& mounts, std::string_view mountPoint) {
    // Searching from the back returns the latest mount at that point, which is the one that hides
    // the others.
    for (auto it = mounts.rbegin(); it != mounts.rend(); ++it)
        if (it->MountPoint == mountPoint) return &*it;
    return nullptr;
}

std::vector<std::string> RealMountPoints(const std::vector<TMount>& mounts) {
    std::vector<std::string> points;
    for (const TMount& mount : mounts) {
        if (!IsRealFileSystem(mount)) continue;
        // Example: with tmpfs mounted over an ext4 /data, the ext4 entry is hidden and the tmpfs
        // one is not real, so /data is not listed.
        if (FindMount(mounts, mount.MountPoint) != &mount) continue;  // hidden by a later mount
        if (std::find(points.begin(), points.end(), mount.MountPoint) == points.end())
            points.push_back(mount.MountPoint);
    }
    return points;
}

}  // namespace storage
