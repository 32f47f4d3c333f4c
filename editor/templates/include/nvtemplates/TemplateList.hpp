// `TTemplateList`: the templates of the run, in memory from start-up to exit.
//
// Two folders hold them: the shipped templates beside the program, which the
// editor never writes, and the user's own folder, where added templates are
// written at exit and deleted at once. A user's file of the same name as a
// shipped one takes its place; deleting a shipped template hides it for that
// user (its name goes into a list in the user's folder).
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "nvtemplates/Template.hpp"

namespace nv {

class TTemplateList {
public:
    // folder: the user's templates folder, written and deleted in.
    explicit TTemplateList(std::filesystem::path folder = {});

    const std::filesystem::path& Folder() const { return folder_; }
    void SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }

    // Start-up: the user's folder, then the shipped one; a missing folder
    // is skipped. One report per file that could not be read.
    std::vector<std::string> LoadFolders(const std::filesystem::path& shippedFolder);
    // Appends every template file of a folder, in file-name order. A folder
    // other than Folder() is a shipped one: its hidden templates and those
    // already listed by file name are left out. One report per file that
    // could not be read (the others still load).
    std::vector<std::string> LoadFolder(const std::filesystem::path& folder);
    // Reads one file and appends it; raises ETemplateError naming the file.
    // shipped: the file lies in the program's folder and is never written.
    void LoadFile(const std::filesystem::path& file, bool shipped = false);

    // Writes every entry that changed since it was read or written into
    // Folder() (created when missing), each file replaced atomically; an
    // entry without a file name gets one first. Unchanged entries are not
    // touched. Answers the failures, as texts for the user; an entry that
    // failed stays to be written next time.
    std::vector<std::string> SaveAll();

    // Appends an empty entry and answers its index.
    int AddEntry();
    // Stores a whole record. Its file name is made safe, and distinct from
    // every other entry's and from other files in Folder().
    void SetEntry(int index, const TTemplate& entry);
    // A copy; raises ETemplateError for an index out of range.
    TTemplate GetEntry(int index) const;
    int Count() const { return int(entries_.size()); }
    // Deletes the entry's file from Folder() (a shipped template is hidden
    // instead), then removes the entry; later entries move up by one.
    // Raises ETemplateError, keeping the entry, when the file cannot be
    // deleted or the hiding cannot be recorded.
    void DeleteEntry(int index);

    // Whether the entry was read from the shipped folder and not changed.
    bool IsShipped(int index) const;
    // Whether the entry waits to be written by SaveAll.
    bool IsPending(int index) const;

    // The file in Folder() that lists the shipped templates the user deleted.
    static constexpr const char* HiddenListName = "hidden-templates.txt";

private:
    struct TEntry {
        TTemplate Data;
        bool Shipped = false;  // read from the program's folder
        bool OnDisk = false;   // its file is in Folder() under Data.FileName
        bool Pending = false;  // to be written by SaveAll
        std::string Stale;     // a file of it in Folder() to remove once written
    };
    const TEntry& At(int index) const;
    bool NameTaken(const std::string& name, int except) const;
    std::string UniqueName(const std::string& wanted, int except) const;
    void ReadHiddenList();
    void WriteHiddenList(const std::set<std::string>& hidden) const;

    std::filesystem::path folder_;
    std::vector<TEntry> entries_;
    // Upper-cased file names: shipped templates seen, and those hidden.
    std::set<std::string> shippedNames_;
    std::set<std::string> hidden_;
    bool hiddenRead_ = false;
};

}  // namespace nv
