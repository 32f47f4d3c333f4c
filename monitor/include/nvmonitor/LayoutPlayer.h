// `TLayoutPlayer`: one layout playing on the desktop. It holds the engine the
// editor runs on (plug-in lists, variable manager, panel models: one
// TEditorSession, no editor window) and the layout's tree, shows each form
// through a TFormWindow, turns the layout's mouse events into commands once
// the user allowed them for this very file content, and plays a changed file
// in place of the old one without letting the old one go dark on a failure.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nvdesigner/DesktopImage.hpp>
#include <nvoptions/Options.hpp>
#include <nvsession/EditorSession.hpp>

#include "nvmonitor/EventBindings.h"
#include "nvmonitor/FormWindow.h"
#include "nvmonitor/TrustDialog.h"

namespace nvmon {

class ICommandLauncher;
class TMonitorMessages;
class TTrustStore;
struct TPreparedLayout;

class TLayoutPlayer final : public QObject, private IFormWindowEvents {
    Q_OBJECT
public:
    // Each required service must outlive the player.
    struct TServices {
        TMonitorMessages* Messages = nullptr;     // required: every report
        ICommandLauncher* Launcher = nullptr;     // required: starts the commands
        TTrustStore* Trust = nullptr;             // required: the answers kept
        nv::IClock* Clock = nullptr;              // required
        nv::ITimerFactory* Timers = nullptr;      // required: the variable manager's timers
        nv::IDesktopServices* Desktop = nullptr;  // required: the monitors (their sizes place right and bottom)
        QPoint DesktopOrigin;                     // where layout position 0, 0 lies on the screens
    };
    explicit TLayoutPlayer(const TServices& services);
    ~TLayoutPlayer() override;
    TLayoutPlayer(const TLayoutPlayer&) = delete;
    TLayoutPlayer& operator=(const TLayoutPlayer&) = delete;

    // Reads the file and plays it in place of the layout playing, keeping
    // the windows of forms of the same name. A file that cannot be read or
    // shown is reported (a syntax fault with the reader's line and column)
    // and the layout playing stays as it was. Unless `force`, a file whose
    // content did not change is not read again. True when the file plays.
    bool Play(const QString& file, bool force = true);
    bool Playing() const { return tree_ != nullptr; }
    // As given to Play, and its canonical path.
    const QString& File() const { return file_; }
    const std::filesystem::path& CanonicalPath() const { return canonical_; }
    // The forms' windows, from the bottom of the stack up.
    std::vector<TFormWindow*> Windows() const;

    // Stops and restarts all polling.
    void SetSensorsPaused(bool paused);
    bool SensorsPaused() const { return paused_; }

    enum class TCommands { None, Asking, Allowed, Blocked };
    // Whether the playing layout's commands run.
    TCommands Commands() const { return commands_; }
    // The open question about them (null when none is open).
    TTrustDialog* TrustQuestion() const { return question_; }

    nv::TEditorSession& Session() const { return *session_; }
    nv::TedNV2Tree* Tree() const { return tree_.get(); }

signals:
    // A layout was played (the first, or a reloaded one).
    void layoutPlayed();

private:
    void FormMouse(TFormWindow& window, nv::TEdVisualNode* visual, TMouseAction action, TModifierKeys keys) override;
    void FormPaintFailed(const std::string& text) override;
    void Install(std::unique_ptr<nv::TedNV2Tree> tree, const TPreparedLayout& prepared);
    void AskAboutCommands();
    void CloseQuestion();
    void RunCommand(nv::TEdExecuteNode& execute);

    TServices services_;
    // The monitors, told only once the session exists: the monitor never
    // shows the desktop picture the session would otherwise build.
    class TDesktopSizes;
    std::unique_ptr<TDesktopSizes> desktop_;
    nv::TOptions options_;
    std::vector<uint32_t> handlePixels_ = std::vector<uint32_t>(1);
    HWND handle_ = 0;
    std::unique_ptr<nv::TEditorSession> session_;
    std::unique_ptr<nv::TedNV2Tree> tree_;
    std::vector<std::unique_ptr<TFormWindow>> windows_;
    TEventBindings bindings_;
    QString file_;
    std::filesystem::path canonical_;
    std::string hash_;
    bool paused_ = false;
    TCommands commands_ = TCommands::None;
    QPointer<TTrustDialog> question_;
    // OnMouseMove starts a command at most once a second.
    std::map<const nv::TEdExecuteNode*, std::chrono::steady_clock::time_point> lastMoveStart_;
};

}  // namespace nvmon
