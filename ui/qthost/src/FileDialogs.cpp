#include "nvqthost/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <utility>

namespace nvui {
namespace {

FileDialogAnswerer& currentAnswerer() {
    static FileDialogAnswerer answerer;
    return answerer;
}

}  // namespace

std::optional<QString> AskFileName(FileDialogKind kind, const QString& title, const QString& folder) {
    if (const FileDialogAnswerer& answerer = currentAnswerer()) return answerer(kind, title, folder);

    QFileDialog dialog(QApplication::activeWindow(), title, folder,
                       QStringLiteral("Norvane Markup Language (*.nml)"));
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (kind == FileDialogKind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QStringLiteral("nml"));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

ScopedFileDialogAnswerer::ScopedFileDialogAnswerer(FileDialogAnswerer answerer)
    : previous_(std::exchange(currentAnswerer(), std::move(answerer))) {}

ScopedFileDialogAnswerer::~ScopedFileDialogAnswerer() { currentAnswerer() = std::move(previous_); }

}  // namespace nvui
