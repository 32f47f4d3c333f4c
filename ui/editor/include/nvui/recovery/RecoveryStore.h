// The folder of autosaved layouts ($XDG_STATE_HOME/vorletted/recovery). Each
// layout has two files there, named from a hash of its canonical path and its
// file name (an untitled layout: a name of this process):
//   <name>.layout  the layout's text exactly as Save writes it
//   <name>.origin  where it belongs: the writer's process and the layout's path
// The text file holds nothing but the layout, so a recovered layout is the
// autosave byte for byte.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace nvui {

struct TRecoveryEntry {
    std::filesystem::path Text;    // the autosaved layout
    std::filesystem::path Origin;  // its description
    std::string Original;          // the layout's path; empty for an untitled one
    long Pid = 0;                  // the editor that wrote it
    std::filesystem::file_time_type Written{};
};

class TRecoveryStore {
public:
    // The user's recovery folder (created only when something is written).
    static std::filesystem::path DefaultFolder();
    explicit TRecoveryStore(std::filesystem::path folder = DefaultFolder());

    const std::filesystem::path& Folder() const { return folder_; }
    // The text file of the layout saved as original (empty: this process's
    // untitled layout).
    std::filesystem::path FileFor(const std::string& original) const;
    // Writes the description, then the text, each atomically; raises
    // EFileError, leaving what was there before.
    void Write(const std::filesystem::path& text, const std::string& original, std::string_view layout) const;
    // Removes a text file and its description; what cannot be removed stays.
    static void Remove(const std::filesystem::path& text);
    // The text of an autosave; raises EFileError when it cannot be read.
    static std::string ReadText(const std::filesystem::path& text);

    // Every autosave with both its files, oldest first.
    std::vector<TRecoveryEntry> Entries() const;
    // Those worth offering at start-up: newer than their layout, or whose
    // layout is gone, or untitled; not those of another editor still running.
    std::vector<TRecoveryEntry> Offered() const;

private:
    std::filesystem::path folder_;
    std::string untitledName_;
};

}  // namespace nvui
