// `TMissingPlugInsDlg`, "Missing Plug-ins": after a layout was read that uses
// plug-ins this machine lacks, one line per missing plug-in (name, kind, how
// many objects use it) with "Replace With..." to put an installed plug-in in
// its place (one undo step each), and "Keep as is" (also Escape), which
// leaves the rest as they were read.
#pragma once

#include <QDialog>
#include <vector>

#include <nvsession/MissingPlugIns.hpp>

class QGridLayout;
class QLabel;
class QPushButton;

namespace nv {
class TEditorCommands;
class TEditorSession;
}  // namespace nv

namespace nvui {

class TMissingPlugInsDlg : public QDialog {
    Q_OBJECT
public:
    // The commands must outlive the dialog.
    TMissingPlugInsDlg(nv::TEditorCommands& commands, std::vector<nv::TMissingPlugIn> missing,
                       QWidget* parent = nullptr);

    int RowCount() const { return int(rows_.size()); }
    const nv::TMissingPlugIn& Missing(int row) const { return rows_.at(size_t(row)).Missing; }
    QPushButton* ReplaceButton(int row) const { return rows_.at(size_t(row)).Replace; }
    // "Not installed", or what replaced the plug-in.
    QLabel* StateLabel(int row) const { return rows_.at(size_t(row)).State; }
    // How many missing plug-ins were replaced.
    int ReplacedCount() const { return replaced_; }

    // "Replace With..." of a row: asks for the installed plug-in (and
    // sensor), then replaces. Once every plug-in is replaced the dialog
    // closes.
    void ReplaceWith(int row);
    // Replaces the row's plug-in by the installed one (and its sensor, for a
    // general plug-in). False, with a message, when nothing was replaced.
    bool Replace(int row, const std::string& plugin, const std::string& sensor = std::string());

    QLabel* lblIntro = nullptr;
    QPushButton* btnKeep = nullptr;

private:
    struct TRow {
        nv::TMissingPlugIn Missing;
        QPushButton* Replace = nullptr;
        QLabel* State = nullptr;
        bool Done = false;
    };
    void AddRow(QGridLayout& grid, int line, const nv::TMissingPlugIn& missing);

    nv::TEditorCommands& commands_;
    std::vector<TRow> rows_;
    int replaced_ = 0;
};

// Shows the dialog when the open document uses plug-ins that are not
// installed; nothing otherwise. Answers whether anything was replaced.
// With `before` (the session's MissingPlugIns() taken before an import, a
// paste or a template insertion), it shows only when that action brought a
// missing plug-in, or more objects of one: a layout kept as is is not asked
// about again at every paste.
bool OfferMissingPlugInRepair(QWidget* parent, nv::TEditorSession& session, nv::TEditorCommands& commands,
                              const std::vector<nv::TMissingPlugIn>* before = nullptr);

}  // namespace nvui
