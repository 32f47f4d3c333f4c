// `TMonitorApp`: the monitor program around a layout player: the tray icon
// named after the layout with its menu (Edit Layout, Reload, Pause Sensors /
// Resume Sensors, Start at Login, Quit), the watch on the file that reloads
// a saved change, the local socket through which a second start reloads and
// `--quit` ends it, and the end on SIGTERM and SIGINT. Without a tray host it
// runs all the same.
#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

#include <nvpolling/Clock.h>
#include <nvqthost/DesktopImage.h>
#include <nvqthost/QtTimers.h>

#include "nvmonitor/CommandLauncher.h"
#include "nvmonitor/InstanceChannel.h"
#include "nvmonitor/LayoutPlayer.h"
#include "nvmonitor/MonitorMessages.h"
#include "nvmonitor/TrustStore.h"

class QAction;
class QMenu;
class QSocketNotifier;
class QSystemTrayIcon;

namespace nvmon {

class TMonitorApp final : public QObject {
    Q_OBJECT
public:
    struct TServices {
        // Null: commands and the editor start detached for real.
        ICommandLauncher* Launcher = nullptr;
        // Empty: the user's trust store.
        std::filesystem::path TrustFile;
        // The program the autostart entry starts; empty: this program.
        QString ProgramFile;
        // Null: the screens Qt reports.
        nv::IDesktopServices* Desktop = nullptr;
        // Standard error on or off.
        bool Print = true;
    };
    TMonitorApp();
    explicit TMonitorApp(const TServices& services);
    ~TMonitorApp() override;

    // Plays the layout and starts listening for its later starts. False
    // (reported) when it cannot be played, or when another monitor took the
    // layout meanwhile (`HandedOver` then tells).
    bool Start(const QString& given);
    bool HandedOver() const { return handedOver_; }

    // Reads the file again (the tray's Reload, a second start).
    void Reload();
    void SetSensorsPaused(bool paused);

    TLayoutPlayer& Player() { return *player_; }
    TMonitorMessages& Messages() { return messages_; }
    QSystemTrayIcon* Tray() const { return tray_; }
    QMenu* TrayMenu() const { return menu_.get(); }
    QFileSystemWatcher& Watcher() { return watcher_; }

    // The tray menu's items, named like the editor's components.
    QAction* actionEditLayout = nullptr;
    QAction* actionReload = nullptr;
    QAction* actionPauseSensors = nullptr;
    QAction* actionStartAtLogin = nullptr;
    QAction* actionQuit = nullptr;

    // SIGTERM and SIGINT end the event loop (through quitRequested) from now
    // on; once per process.
    void HandleTerminationSignals();
    // Stops taking requests and asks the caller to end (quitRequested).
    void Quit();

signals:
    // Quit from the tray, `--quit`, or a termination signal: the caller ends
    // the event loop, and the player lets go of every plug-in on the way out.
    void quitRequested();

private:
    void CreateTray();
    void UpdateTrayText();
    void EditLayout();
    void ToggleStartAtLogin(bool on);
    void WatchFile();
    void FileMayHaveChanged();
    void ReloadIfChanged();

    TServices services_;
    TMonitorMessages messages_;
    std::unique_ptr<ICommandLauncher> ownLauncher_;
    ICommandLauncher* launcher_ = nullptr;
    TTrustStore trust_;
    nvui::TQtTimerFactory timers_;
    nv::TSystemClock clock_;
    nvui::TQtDesktopServices qtDesktop_;
    std::unique_ptr<nvui::TPlatformTimerDriver> platformTimers_;
    std::unique_ptr<TLayoutPlayer> player_;
    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* tray_ = nullptr;
    QString trayHint_;
    QFileSystemWatcher watcher_;
    QTimer reloadDelay_;
    // What the file looked like when it was last read, so a change elsewhere
    // in its folder reloads nothing.
    struct TStamp {
        bool Exists = false;
        qint64 Size = -1;
        QDateTime Modified;
        quint64 Inode = 0;
        bool operator==(const TStamp&) const = default;
    };
    static TStamp StampOf(const QString& file);
    TStamp stamp_;
    bool missingReported_ = false;
    TInstanceServer server_;
    bool handedOver_ = false;
    QSocketNotifier* signalNotifier_ = nullptr;
};

}  // namespace nvmon
