// `TReplacePlugInDlg`, "Replace With...": the installed plug-in (and, for a
// general plug-in, its sensor) that takes the place of a missing one.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include <nvcommands/EditorCommands.hpp>
#include <nvsession/MissingPlugIns.hpp>

class QLabel;
class QListWidget;
class QPushButton;

namespace nvui {

class TReplacePlugInDlg : public QDialog {
    Q_OBJECT
public:
    // A missing visual plug-in: one of the installed visual plug-ins.
    TReplacePlugInDlg(const nv::TMissingPlugIn& missing, const std::vector<std::string>& visuals,
                      QWidget* parent = nullptr);
    // A missing general plug-in: an installed general plug-in and one of
    // its sensors.
    TReplacePlugInDlg(const nv::TMissingPlugIn& missing, const std::vector<nv::TSensorMenuEntry>& generals,
                      QWidget* parent = nullptr);

    // The choice; empty until one is made (Sensor stays empty for visuals).
    std::string PlugIn() const;
    std::string Sensor() const;

    QLabel* lblPrompt = nullptr;
    QListWidget* lbPlugIns = nullptr;
    QListWidget* lbSensors = nullptr;  // null for a visual plug-in
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void Build(const nv::TMissingPlugIn& missing, const QStringList& plugins);
    void PlugInChanged();
    void UpdateOK();

    std::vector<nv::TSensorMenuEntry> generals_;
};

}  // namespace nvui
