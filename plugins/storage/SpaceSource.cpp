/*
 * Gives the total, free and available bytes of the file system at a mount point through a
 * TSpaceSource chosen by MakeSpaceSource. On the live root, TStatvfsSource calls statvfs and keeps
 * each answer, failures included, for a little less than one pass. On any other root,
 * TFixtureSource reads the same numbers from a fixture file under that root.
 */
#include "SpaceSource.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <map>

#include <nvsysread/Numbers.h>
#include <nvsysread/Root.h>
#include <nvsysread/Text.h>

#include "MountTable.h"

namespace storage {

double TSpace::PercentUsed() const {
    const double used = static_cast<double>(UsedBytes());
    const double usable = used + static_cast<double>(AvailableBytes);
    // Used is measured against used plus available; for example, 60 GB used and 40 GB available
    // gives 60%. When nothing is usable the result is 0, which avoids a division by zero.
    return usable > 0 ? used * 100.0 / usable : 0.0;
}

namespace {

TSpace FromBlocks(uint64_t fragment, uint64_t blocks, uint64_t free, uint64_t available) {
    // statvfs counts are in fragments, so each count is multiplied by the fragment size.
    return {blocks * fragment, free * fragment, available * fragment};
}

// One statvfs call per mount point and pass: many sensors of one disk cost one call.
class TStatvfsSource final : public TSpaceSource {
public:
    explicit TStatvfsSource(nvsys::TFileCache& files) : files_(files) {}

    std::optional<TSpace> SpaceOf(const std::string& mountPoint, std::string& why) override {
        const uint64_t now = files_.NowMs();
        auto found = cache_.find(mountPoint);
        if (found != cache_.end() && now - found->second.AtMs < kFreshMs) {
            why = found->second.Why;
            return found->second.Space;
        }
        TEntry entry;
        entry.AtMs = now;
        struct statvfs info {};
        if (::statvfs(mountPoint.c_str(), &info) == 0) {
            // f_frsize is the unit of the block counts; f_bsize stands in when a file system
            // reports 0.
            entry.Space = FromBlocks(info.f_frsize ? info.f_frsize : info.f_bsize, info.f_blocks, info.f_bfree,
                                     info.f_bavail);
        } else {
            entry.Why = "Cannot read the file system at " + mountPoint + ": " + std::strerror(errno);
        }
        why = entry.Why;
        // The entry is stored whether or not statvfs succeeded, so a failing mount point is not
        // retried until its entry goes stale.
        auto& kept = cache_[mountPoint] = std::move(entry);
        return kept.Space;
    }

private:
    // This is 5% less than a pass interval, so an entry taken on one pass is stale by the next
    // even if passes run a little early; for example, a 1000 ms interval gives 950 ms.
    static constexpr uint64_t kFreshMs = nvsys::kPassIntervalMs - nvsys::kPassIntervalMs / 20;
    struct TEntry {
        uint64_t AtMs = 0;
        std::optional<TSpace> Space;
        std::string Why;
    };
    nvsys::TFileCache& files_;
    std::map<std::string, TEntry, std::less<>> cache_;
};

class TFixtureSource final : public TSpaceSource {
public:
    explicit TFixtureSource(nvsys::TFileCache& files) : files_(files) {}

    std::optional<TSpace> SpaceOf(const std::string& mountPoint, std::string& why) override {
        const nvsys::TFileCache::TSource source = files_.Read(kFixtureStatvfsFile);
        if (source.Present()) {
            std::string_view text = *source.Text;
            std::string_view line;
            while (nvsys::NextLine(text, line)) {
                const auto words = nvsys::SplitWords(line);
                // Each line is expected to hold the mount point, then the fragment size and the
                // total, free and available blocks.
                if (words.size() != 5) continue;
                // The mount point is written as mountinfo writes it.
                if (DecodeMountField(words[0]) != mountPoint) continue;
                uint64_t numbers[4] = {};
                bool ok = true;
                for (int i = 0; i < 4; ++i) {
                    auto n = nvsys::ParseUnsigned(words[static_cast<size_t>(i) + 1]);
                    ok = ok && n.has_value();
                    numbers[i] = n.value_or(0);
                }
                // The first matching line with four valid numbers wins; a matching line with a bad
                // number is skipped and the search goes on.
                if (ok) return FromBlocks(numbers[0], numbers[1], numbers[2], numbers[3]);
            }
        }
        why = "Cannot read the file system at " + mountPoint + " (" + files_.Root() + kFixtureStatvfsFile + ")";
        return std::nullopt;
    }

private:
    nvsys::TFileCache& files_;
};

}  // namespace

std::unique_ptr<TSpaceSource> MakeSpaceSource(nvsys::TFileCache& files) {
    // Only a live root is read through statvfs; for any other root the fixture file supplies the
    // numbers.
    if (nvsys::IsLiveRoot(files.Root())) return std::make_unique<TStatvfsSource>(files);
    return std::make_unique<TFixtureSource>(files);
}

}  // namespace storage
