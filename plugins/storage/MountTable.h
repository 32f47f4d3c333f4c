// The file systems mounted now, as /proc/self/mountinfo lists them, and the
// choice of those a user means by "a disk".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace storage {

struct TMount {
    uint32_t Major = 0;       // device numbers of the file system (0 for most virtual ones)
    uint32_t Minor = 0;
    std::string Root;         // the folder of the file system seen at MountPoint ("/" unless a bind mount)
    std::string MountPoint;   // octal escapes decoded ("/media/USB STICK")
    std::string FsType;       // "ext4", "fuse.sshfs"
    std::string Source;       // "/dev/sda1", "server:/export", "tmpfs"
};

// A field of mountinfo with the kernel's octal escapes (\040 for a blank)
// decoded.
std::string DecodeMountField(std::string_view field);

// Every well-formed line of a mountinfo text, in the file's order; lines that
// do not have the fields of the format are skipped.
std::vector<TMount> ParseMountInfo(std::string_view text);

// A file system that holds data a user stores: backed by a block device, or
// a disk or network file system that has none (btrfs subvolumes, zfs, nfs),
// or a container's root. Kernel interfaces, memory file systems, read-only
// images (squashfs snaps) and bind mounts of a folder are not.
bool IsRealFileSystem(const TMount& mount);

// The mount now visible at mountPoint: the last one mounted there (a later
// mount hides an earlier one). Null when nothing is mounted there.
const TMount* FindMount(const std::vector<TMount>& mounts, std::string_view mountPoint);

// Mount points of the real file systems, each once, in mount order.
std::vector<std::string> RealMountPoints(const std::vector<TMount>& mounts);

}  // namespace storage
