/*
 * Keeps the editable list of templates, merged from the user's folder (folder_) and a shipped
 * folder. User files load first, so a shipped file of the same name is shadowed. Edits stay in
 * memory as pending entries until SaveAll writes them, always into the user's folder and under
 * names unique ignoring case. Deleting a shipped template leaves its file alone and records its
 * upper-cased name in a hidden list in the user's folder, which later loads skip.
 */
#include <algorithm>
#include <system_error>

#include <nv2/NV2PlugInTypes.h>
#include <nvdoc/Errors.h>
#include <nvdoc/Tree.h>
#include <nvoptions/TextFile.hpp>

#include "nvtemplates/TemplateList.hpp"

namespace nv {

namespace fs = std::filesystem;

TTemplateList::TTemplateList(fs::path folder) : folder_(std::move(folder)) {}

std::vector<std::string> TTemplateList::LoadFolders(const fs::path& shippedFolder) {
    std::vector<std::string> reports;
    std::error_code ec;
    // The user's folder is read first, because its entries must exist before the shipped folder is
    // read or NameTaken could not shadow shipped files.
    if (!folder_.empty() && fs::is_directory(folder_, ec)) reports = LoadFolder(folder_);
    if (!shippedFolder.empty() && fs::is_directory(shippedFolder, ec)) {
        std::vector<std::string> more = LoadFolder(shippedFolder);
        reports.insert(reports.end(), more.begin(), more.end());
    }
    return reports;
}

std::vector<std::string> TTemplateList::LoadFolder(const fs::path& folder) {
    std::error_code ec;
    // A folder that is not the user's one, or that cannot be compared with it, counts as shipped;
    // with no user folder, every folder does.
    const bool shipped = folder_.empty() || !fs::equivalent(folder, folder_, ec);
    if (shipped) ReadHiddenList();
    // File-name order: the same list on every machine and every run.
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with('.') || !IsTemplateFileName(name)) continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> reports;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        if (shipped) {
            const std::string upper = UpperCaseAscii(name);
            // Every shipped name is remembered, hidden or shadowed ones too, so DeleteEntry can
            // tell when deleting a user copy must also hide the shipped file, which would
            // otherwise reappear on the next load.
            shippedNames_.insert(upper);
            if (hidden_.count(upper)) continue;
            // The user's copy of the same name was read first.
            if (NameTaken(name, -1)) continue;
        }
        try {
            // A file that fails becomes a report instead of ending the load, so one bad template
            // does not hide the rest.
            LoadFile(file, shipped);
        } catch (const ETemplateError& e) {
            reports.push_back(e.what());
        }
    }
    return reports;
}

void TTemplateList::LoadFile(const fs::path& file, bool shipped) {
    const std::string name = file.filename().string();
    std::optional<std::string> bytes = ReadWholeFile(file);
    if (!bytes) throw ETemplateError("The template " + name + " cannot be read.");
    TEntry entry;
    entry.Data = ReadTemplateText(*bytes, name);
    entry.Shipped = shipped;
    // Only files of the user's folder count as on disk, so renaming or deleting an entry never
    // removes a shipped file.
    entry.OnDisk = !shipped;
    entries_.push_back(std::move(entry));
}

std::vector<std::string> TTemplateList::SaveAll() {
    if (std::none_of(entries_.begin(), entries_.end(), [](const TEntry& e) { return e.Pending; })) return {};
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (folder_.empty() || !fs::is_directory(folder_, ec))
        return {"Unable to create the template directory\r\nFolder: " + folder_.string()};
    std::vector<std::string> failures;
    for (int i = 0; i < Count(); ++i) {
        TEntry& entry = entries_[size_t(i)];
        if (!entry.Pending) continue;
        TTemplate& data = entry.Data;
        // An entry without a file name gets one from its type and screen name: "Form" and "Main"
        // give template_Form_Main.xml, or template_Form_Main (2).xml when that name is taken.
        if (data.FileName.empty())
            data.FileName = UniqueName(TemplateFileName(data.Information.NmlType, data.Information.ScreenName), i);
        try {
            WriteFileAtomically(folder_ / data.FileName, WriteTemplateText(data));
        } catch (const EFileError& e) {
            failures.push_back("Unable to save the template \"" + data.Information.ScreenName + "\"\r\n" + e.what());
            continue;
        }
        entry.Pending = false;
        entry.OnDisk = true;
        entry.Shipped = false;
        // The old file is removed only after the new one is written, so a failed save never leaves
        // the template without a file.
        if (!entry.Stale.empty()) {
            fs::remove(folder_ / entry.Stale, ec);
            entry.Stale.clear();
        }
    }
    return failures;
}

int TTemplateList::AddEntry() {
    entries_.emplace_back();
    return Count() - 1;
}

void TTemplateList::SetEntry(int index, const TTemplate& data) {
    At(index);
    TEntry& entry = entries_[size_t(index)];
    const std::string before = entry.Data.FileName;
    entry.Data = data;
    // An explicit name is made safe and unique against every other entry and user file, while the
    // entry's own saved file does not count, so saving again under the same name keeps it. An
    // empty name stays empty for SaveAll to fill.
    if (!data.FileName.empty()) entry.Data.FileName = UniqueName(SafeTemplateFileName(data.FileName), index);
    // Only a name that exists in the user's folder becomes stale; it is removed once the new name
    // is saved.
    if (entry.OnDisk && !before.empty() && entry.Data.FileName != before) entry.Stale = before;
    // A changed shipped template is written as the user's copy, which then
    // takes the shipped one's place.
    entry.Shipped = false;
    entry.Pending = true;
}

TTemplate TTemplateList::GetEntry(int index) const { return At(index).Data; }

void TTemplateList::DeleteEntry(int index) {
    const TEntry& entry = At(index);
    const std::string upper = UpperCaseAscii(entry.Data.FileName);
    if (!entry.Data.FileName.empty() && shippedNames_.count(upper) && !hidden_.count(upper)) {
        // The shipped file stays where it is; this user no longer sees it.
        ReadHiddenList();
        // Reading the file first keeps names it already holds, and the new set is written before
        // hidden_ takes it, so a failed write throws with hidden_ unchanged and the entry still
        // listed.
        std::set<std::string> hidden = hidden_;
        hidden.insert(upper);
        WriteHiddenList(hidden);
        hidden_ = std::move(hidden);
    }
    // Removing a file that is already gone reports no error, so only a real failure throws,
    // leaving the entry in the list.
    if (entry.OnDisk) {
        std::error_code ec;
        fs::remove(folder_ / entry.Data.FileName, ec);
        if (ec)
            throw ETemplateError("Unable to delete the template file\r\nFile: " + (folder_ / entry.Data.FileName).string() +
                                 "\r\n" + ec.message());
    }
    if (!entry.Stale.empty()) {
        std::error_code ec;
        fs::remove(folder_ / entry.Stale, ec);
    }
    entries_.erase(entries_.begin() + index);
}

bool TTemplateList::IsShipped(int index) const { return At(index).Shipped; }

bool TTemplateList::IsPending(int index) const { return At(index).Pending; }

const TTemplateList::TEntry& TTemplateList::At(int index) const {
    if (index < 0 || index >= Count())
        throw ETemplateError("Location: TTemplateList.GetEntry\r\nError: there is no template " + std::to_string(index));
    return entries_[size_t(index)];
}

bool TTemplateList::NameTaken(const std::string& name, int except) const {
    const std::string upper = UpperCaseAscii(name);
    for (int i = 0; i < Count(); ++i)
        if (i != except && UpperCaseAscii(entries_[size_t(i)].Data.FileName) == upper) return true;
    if (folder_.empty()) return false;
    // Another file of that name in the user's folder (one that could not be
    // read, say) is never overwritten.
    const bool ownFile = except >= 0 && except < Count() && entries_[size_t(except)].OnDisk &&
                         entries_[size_t(except)].Data.FileName == name;
    // The entry's own saved file, spelled exactly the same, does not stop it from keeping its
    // name.
    std::error_code ec;
    return !ownFile && fs::exists(folder_ / name, ec);
}

// Expects wanted to end in a four-character extension, as the ".xml" from SafeTemplateFileName
// does; "a.xml" becomes "a (2).xml", then "a (3).xml", until a name is free.
std::string TTemplateList::UniqueName(const std::string& wanted, int except) const {
    if (!NameTaken(wanted, except)) return wanted;
    const std::string stem = wanted.substr(0, wanted.size() - 4);
    const std::string extension = wanted.substr(wanted.size() - 4);
    for (int n = 2;; ++n) {
        std::string candidate = stem + " (" + std::to_string(n) + ")" + extension;
        if (!NameTaken(candidate, except)) return candidate;
    }
}

void TTemplateList::ReadHiddenList() {
    if (hiddenRead_ || folder_.empty()) return;
    hiddenRead_ = true;
    std::optional<std::string> text = ReadWholeFile(folder_ / HiddenListName);
    if (!text) return;
    size_t start = 0;
    // The <= lets a last line without a line end be read; after a final LF it yields one empty
    // line, which is skipped.
    while (start <= text->size()) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        std::string line = text->substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) hidden_.insert(UpperCaseAscii(line));
        start = end + 1;
    }
}

void TTemplateList::WriteHiddenList(const std::set<std::string>& hidden) const {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    std::string text;
    for (const std::string& name : hidden) text += name + "\n";
    std::string why;
    if (folder_.empty() || !ReplaceFileContents(folder_ / HiddenListName, text, &why))
        throw ETemplateError("Unable to hide the template\r\nFolder: " + folder_.string() + "\r\n" + why);
}

}  // namespace nv
