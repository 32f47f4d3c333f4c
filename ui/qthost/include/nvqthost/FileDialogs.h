// The main window's open and save dialogs for NML files. Tests answer them
// without showing, like the message boxes.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace nvui {

enum class FileDialogKind { Open, Save };

// Replies with a file name, or nothing for Cancel; folder is the one the
// dialog would start in.
using FileDialogAnswerer = std::function<std::optional<QString>(FileDialogKind, const QString& title,
                                                                const QString& folder)>;

// Open: the file must exist. Save: "Save Config File ...", default extension
// "nml", asks before overwriting. Both start in folder, or in the user's home
// folder when it is empty or no folder, and filter "Norvane Markup Language
// (*.nml)".
std::optional<QString> AskFileName(FileDialogKind kind, const QString& title, const QString& folder);

class ScopedFileDialogAnswerer {
public:
    explicit ScopedFileDialogAnswerer(FileDialogAnswerer answerer);
    ~ScopedFileDialogAnswerer();
    ScopedFileDialogAnswerer(const ScopedFileDialogAnswerer&) = delete;
    ScopedFileDialogAnswerer& operator=(const ScopedFileDialogAnswerer&) = delete;

private:
    FileDialogAnswerer previous_;
};

}  // namespace nvui
