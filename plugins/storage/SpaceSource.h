// The size and free space of a mounted file system. On the live system the
// statvfs call answers; below a fixture root (where no call can be pointed)
// the file /statvfs of the tree stands in for it, one line per mount point:
// "<mount point, octal escapes as in mountinfo> <fragment size> <blocks> <free blocks> <blocks free to users>".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nvsysread/FileCache.h>

namespace storage {

inline constexpr const char* kFixtureStatvfsFile = "/statvfs";

struct TSpace {
    uint64_t TotalBytes = 0;      // the file system's size
    uint64_t FreeBytes = 0;       // free, including what only root may use
    uint64_t AvailableBytes = 0;  // free to an ordinary user (df's "Available")
    uint64_t UsedBytes() const { return TotalBytes >= FreeBytes ? TotalBytes - FreeBytes : 0; }
    // As df reckons it: used over what users can have (used + available).
    double PercentUsed() const;
};

class TSpaceSource {
public:
    virtual ~TSpaceSource() = default;
    // The space of the file system mounted at mountPoint; empty with why set
    // when it cannot be read.
    virtual std::optional<TSpace> SpaceOf(const std::string& mountPoint, std::string& why) = 0;
};

// statvfs on the live system, the stand-in file below any other root. files
// is kept by reference.
std::unique_ptr<TSpaceSource> MakeSpaceSource(nvsys::TFileCache& files);

}  // namespace storage
