// Every window of the editor, created once at start-up in a fixed order and
// kept until exit; the main window comes first and is destroyed last.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "nvqthost/CommandLine.h"

class QWidget;

namespace nvui {

class TAbout;
class TAutosave;
class TRecoveryDlg;
class TReloadOnChange;
class TAddSensorDlg;
class TAddTempDlg;
class TEventMgrDlg;
class TfsToolbar;
class THintWin;
class TNV2MainForm;
class TParameterDetailsWindow;
class TPrefDlg;
class TSnipWin;
class TSplashScreen;
class TTempDlg;
class TVariableWin;
class TveInspector;
class TveMain;
class TvePlugin;

class TEditorWindows {
public:
    explicit TEditorWindows(const TCommandLine& commandLine);
    ~TEditorWindows();
    TEditorWindows(const TEditorWindows&) = delete;
    TEditorWindows& operator=(const TEditorWindows&) = delete;

    // Shows the main window, which restores the layout on its first showing.
    void Show();

    // All windows in creation order.
    const std::vector<QWidget*>& Forms() const { return forms_; }
    // The window of that name, ignoring case; null when there is none.
    QWidget* FindForm(const QString& name) const;

    TveMain& veMain() const { return *veMain_; }
    TvePlugin& vePlugin() const { return *vePlugin_; }
    TveInspector& veInspector() const { return *veInspector_; }
    TSnipWin& SnipWin() const { return *SnipWin_; }
    TAbout& About() const { return *About_; }
    TVariableWin& VariableWin() const { return *VariableWin_; }
    TAddSensorDlg& AddSensorDlg() const { return *AddSensorDlg_; }
    TParameterDetailsWindow& ParameterDetailsWindow() const { return *ParameterDetailsWindow_; }
    TSplashScreen& SplashScreen() const { return *SplashScreen_; }
    THintWin& HintWin() const { return *HintWin_; }
    TEventMgrDlg& EventMgrDlg() const { return *EventMgrDlg_; }
    TfsToolbar& fsToolbar() const { return *fsToolbar_; }
    TPrefDlg& PrefDlg() const { return *PrefDlg_; }
    TNV2MainForm& NV2MainForm() const { return *NV2MainForm_; }
    TTempDlg& TempDlg() const { return *TempDlg_; }
    TAddTempDlg& AddTempDlg() const { return *AddTempDlg_; }
    // Autosave, the recovery offered at start-up, and reloading the layout
    // when its file changes on disk.
    TAutosave& Autosave() const { return *Autosave_; }
    TRecoveryDlg& RecoveryDlg() const { return *RecoveryDlg_; }
    TReloadOnChange& ReloadOnChange() const { return *ReloadOnChange_; }

private:
    // Declared in creation order: members are destroyed in reverse, so the
    // main window and the engine it owns outlive every other window.
    std::unique_ptr<TveMain> veMain_;
    std::unique_ptr<TvePlugin> vePlugin_;
    std::unique_ptr<TveInspector> veInspector_;
    std::unique_ptr<TSnipWin> SnipWin_;
    std::unique_ptr<TAbout> About_;
    std::unique_ptr<TVariableWin> VariableWin_;
    std::unique_ptr<TAddSensorDlg> AddSensorDlg_;
    std::unique_ptr<TParameterDetailsWindow> ParameterDetailsWindow_;
    std::unique_ptr<TSplashScreen> SplashScreen_;
    std::unique_ptr<THintWin> HintWin_;
    std::unique_ptr<TEventMgrDlg> EventMgrDlg_;
    std::unique_ptr<TfsToolbar> fsToolbar_;
    std::unique_ptr<TPrefDlg> PrefDlg_;
    std::unique_ptr<TNV2MainForm> NV2MainForm_;
    std::unique_ptr<TTempDlg> TempDlg_;
    std::unique_ptr<TAddTempDlg> AddTempDlg_;
    // After the windows: they leave the engine's listeners first.
    std::unique_ptr<TAutosave> Autosave_;
    std::unique_ptr<TRecoveryDlg> RecoveryDlg_;
    std::unique_ptr<TReloadOnChange> ReloadOnChange_;
    std::vector<QWidget*> forms_;
};

}  // namespace nvui
