/*
 * Asks the user for an NML file to open or save, starting in a folder that exists. A scoped
 * answerer can stand in for the dialog: while one is installed, AskFileName returns its answer and
 * shows nothing.
 */
#include "nvqthost/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <utility>

namespace nvui {
namespace {

FileDialogAnswerer& currentAnswerer() {
    static FileDialogAnswerer answerer;
    return answerer;
}

// The folder asked for when it exists, else the user's home folder: left
// empty, the dialog would open in whatever folder the process started in.
QString StartFolder(const QString& folder) {
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    return QDir::homePath();
}

}  // namespace

std::optional<QString> AskFileName(FileDialogKind kind, const QString& title, const QString& folder) {
    const QString start = StartFolder(folder);
    // The answerer gets the folder already resolved by StartFolder, not the one asked for.
    if (const FileDialogAnswerer& answerer = currentAnswerer()) return answerer(kind, title, start);

    QFileDialog dialog(QApplication::activeWindow(), title, start,
                       QStringLiteral("Norvane Markup Language (*.nml)"));
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (kind == FileDialogKind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // A name typed without a suffix gets ".nml" appended.
        dialog.setDefaultSuffix(QStringLiteral("nml"));
    }
    // Cancel, or an accepted dialog with no selection, gives nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

ScopedFileDialogAnswerer::ScopedFileDialogAnswerer(FileDialogAnswerer answerer)
    : previous_(std::exchange(currentAnswerer(), std::move(answerer))) {}

ScopedFileDialogAnswerer::~ScopedFileDialogAnswerer() { currentAnswerer() = std::move(previous_); }

}  // namespace nvui
