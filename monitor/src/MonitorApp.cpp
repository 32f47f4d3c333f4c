/*
 * Runs the monitor for one layout. A TLayoutPlayer shows it, a tray icon offers edit, reload,
 * pause, login start and quit, and an instance server lets later starts ask this process to reload
 * or quit. Changes to the file or its folder restart a short single-shot timer; when it fires,
 * ReloadIfChanged compares a stat stamp and plays the file only when the stamp differs. Start must
 * run first: it claims the instance name, plays the layout, takes the first stamp and sets up the
 * watch. Termination signals become a Quit through a socket pair that the event loop reads.
 */
#include "nvmonitor/MonitorApp.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nvplugins/HostMainForm.h>
#include <nvqthost/Icons.h>

#include "nvmonitor/Autostart.h"

namespace nvmon {

namespace {

// The reload follows a save after this pause, so the several events of one
// save (write, rename, attributes) read the file once.
constexpr int kReloadDelayMs = 250;

// The signal handler writes to end 1, and a QSocketNotifier watches end 0; both stay -1 until
// HandleTerminationSignals sets them up.
int gSignalPipe[2] = {-1, -1};

// The signal number is written as one byte; the reader ignores the value and quits for any signal.
void OnTerminationSignal(int number) {
    const char byte = char(number);
    // Nothing else is safe in a signal handler.
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
}

// The top-left corner of the whole virtual desktop, which can be negative when screens lie left of
// or above the primary one; the origin when there is no screen.
QPoint DesktopOrigin() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry().topLeft() : QPoint();
}

}  // namespace

TMonitorApp::TMonitorApp() : TMonitorApp(TServices()) {}

// Services left empty are filled in: a default trust file, an owned detached launcher, this
// program's own path and the Qt desktop.
TMonitorApp::TMonitorApp(const TServices& services)
    : services_(services),
      trust_(services.TrustFile.empty() ? TTrustStore::DefaultFile() : services.TrustFile) {
    messages_.SetPrint(services.Print);
    if (services.Launcher) {
        launcher_ = services.Launcher;
    } else {
        ownLauncher_ = std::make_unique<TDetachedLauncher>();
        launcher_ = ownLauncher_.get();
    }
    if (services_.ProgramFile.isEmpty()) services_.ProgramFile = QCoreApplication::applicationFilePath();
    platformTimers_ = std::make_unique<nvui::TPlatformTimerDriver>();

    TLayoutPlayer::TServices play;
    play.Messages = &messages_;
    play.Launcher = launcher_;
    play.Trust = &trust_;
    play.Clock = &clock_;
    play.Timers = &timers_;
    play.Desktop = services.Desktop ? services.Desktop : &qtDesktop_;
    play.DesktopOrigin = DesktopOrigin();
    player_ = std::make_unique<TLayoutPlayer>(play);
    // Cleared in the destructor before player_ goes, since the callback captures this.
    player_->Session().HostForm().OnTrayHintChanged = [this](const std::string& hint) {
        trayHint_ = QString::fromStdString(hint);
        UpdateTrayText();
    };

    // Each change event restarts the timer, so a burst of events ends in a single check 250 ms
    // after the last one.
    reloadDelay_.setSingleShot(true);
    reloadDelay_.setInterval(kReloadDelayMs);
    connect(&reloadDelay_, &QTimer::timeout, this, &TMonitorApp::ReloadIfChanged);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &TMonitorApp::FileMayHaveChanged);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &TMonitorApp::FileMayHaveChanged);
    connect(&server_, &TInstanceServer::reloadRequested, this, &TMonitorApp::Reload);
    connect(&server_, &TInstanceServer::quitRequested, this, &TMonitorApp::Quit);
    CreateTray();
}

TMonitorApp::~TMonitorApp() {
    player_->Session().HostForm().OnTrayHintChanged = nullptr;
    if (tray_) tray_->hide();
    player_.reset();
}

void TMonitorApp::CreateTray() {
    menu_ = std::make_unique<QMenu>();
    menu_->setObjectName(QStringLiteral("TrayMenu"));
    menu_->setAccessibleName(QStringLiteral("Monitor menu"));
    auto add = [this](const char* name, const QString& text, const QString& hint) {
        QAction* action = menu_->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        action->setStatusTip(hint);
        return action;
    };
    actionEditLayout = add("actionEditLayout", QStringLiteral("Edit Layout"), QStringLiteral("Open the layout in the editor"));
    actionReload = add("actionReload", QStringLiteral("Reload"), QStringLiteral("Read the layout file again"));
    actionPauseSensors = add("actionPauseSensors", QStringLiteral("Pause Sensors"),
                             QStringLiteral("Stop or restart polling every sensor"));
    actionStartAtLogin = add("actionStartAtLogin", QStringLiteral("Start at Login"),
                             QStringLiteral("Play this layout whenever you log in"));
    actionStartAtLogin->setCheckable(true);
    menu_->addSeparator();
    actionQuit = add("actionQuit", QStringLiteral("Quit"), QStringLiteral("Stop playing the layout"));
    actionEditLayout->setIcon(nvui::NamedIcon(QStringLiteral("nv-project")));
    actionReload->setIcon(nvui::NamedIcon(QStringLiteral("view-refresh")));
    actionQuit->setIcon(nvui::NamedIcon(QStringLiteral("application-exit")));

    connect(actionEditLayout, &QAction::triggered, this, &TMonitorApp::EditLayout);
    connect(actionReload, &QAction::triggered, this, &TMonitorApp::Reload);
    connect(actionPauseSensors, &QAction::triggered, this, [this] { SetSensorsPaused(!player_->SensorsPaused()); });
    connect(actionStartAtLogin, &QAction::toggled, this, &TMonitorApp::ToggleStartAtLogin);
    connect(actionQuit, &QAction::triggered, this, &TMonitorApp::Quit);

    tray_ = new QSystemTrayIcon(nvui::NamedIcon(QStringLiteral("nv-run-desktop")), this);
    tray_->setObjectName(QStringLiteral("TrayIcon"));
    tray_->setContextMenu(menu_.get());
    // Messages pop up only while the tray icon is visible and the system supports tray messages;
    // each stays for 10 seconds.
    messages_.SetShow([this](const QString& text, bool warning) {
        if (tray_ && tray_->isVisible() && QSystemTrayIcon::supportsMessages())
            tray_->showMessage(QStringLiteral("nvmonitor"), text,
                               warning ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information, 10000);
    });
}

// With no file playing the tooltip is just nvmonitor; a tray hint from the layout goes on a second
// line.
void TMonitorApp::UpdateTrayText() {
    const QString name = QFileInfo(player_->File()).fileName();
    QString tip = name.isEmpty() ? QStringLiteral("nvmonitor") : name + QStringLiteral(" on the desktop");
    if (!trayHint_.isEmpty()) tip += QLatin1Char('\n') + trayHint_;
    tray_->setToolTip(tip);
    menu_->setTitle(name);
}

// Returns false when the layout could not be played, or when another monitor took it over, which
// sets handedOver_. A path with no canonical name starts no server, and Play then reports the
// error.
bool TMonitorApp::Start(const QString& given) {
    // Watched and reloaded by its absolute name, whatever the working folder.
    const QString layout = QFileInfo(given).absoluteFilePath();
    const QString canonical = QFileInfo(layout).canonicalFilePath();
    if (!canonical.isEmpty()) {
        QString error;
        // Listen removes a leftover socket itself, so it fails here only when the name is in use
        // or the socket cannot be made.
        if (!server_.Listen(InstanceName(canonical), &error)) {
            // Another monitor took the layout since this one asked: it plays
            // it now, and reloads it.
            if (SendRequest(InstanceName(canonical), TRequest::Reload) == TSendResult::Done) {
                handedOver_ = true;
                return false;
            }
            // When the handover fails too, this process still plays the layout, but without the
            // instance channel.
            messages_.Report("Another start of the layout cannot be told to this monitor: " + error.toStdString());
        }
    }
    if (!player_->Play(layout)) return false;
    stamp_ = StampOf(layout);
    WatchFile();
    UpdateTrayText();
    // Signals are blocked so that setting the initial state does not call ToggleStartAtLogin.
    actionStartAtLogin->blockSignals(true);
    actionStartAtLogin->setChecked(StartsAtLogin(player_->CanonicalPath()));
    actionStartAtLogin->blockSignals(false);
    tray_->show();
    return true;
}

// Forced, so the layout plays again even when its content hash is unchanged. The stamp is taken
// before the play, so a failed play is not retried for the same file by the watcher.
void TMonitorApp::Reload() {
    if (player_->File().isEmpty()) return;
    stamp_ = StampOf(player_->File());
    // A later disappearance of the file is reported again.
    missingReported_ = false;
    player_->Play(player_->File(), true);
    WatchFile();
    UpdateTrayText();
}

void TMonitorApp::SetSensorsPaused(bool paused) {
    player_->SetSensorsPaused(paused);
    actionPauseSensors->setText(paused ? QStringLiteral("Resume Sensors") : QStringLiteral("Pause Sensors"));
}

void TMonitorApp::EditLayout() {
    // The editor of the same installation, else the one on the path.
    const QString beside = QFileInfo(services_.ProgramFile).dir().filePath(QStringLiteral("vorletted"));
    const QString editor = QFileInfo(beside).isExecutable() ? beside : QStringLiteral("vorletted");
    std::string error;
    // The "--" keeps a layout path that starts with a dash from being read as an option.
    if (!launcher_->Start(editor.toStdString(), {"--", player_->CanonicalPath().string()},
                          player_->CanonicalPath().parent_path().string(), error))
        messages_.Report("The editor could not be started: " + error);
}

// On failure the check box is put back without firing the toggle again.
void TMonitorApp::ToggleStartAtLogin(bool on) {
    std::string error;
    if (SetStartAtLogin(player_->CanonicalPath(), QFile::encodeName(services_.ProgramFile).toStdString(), on, &error))
        return;
    messages_.Report(std::string(on ? "The layout cannot start at login: " : "The login entry cannot be removed: ") +
                     error);
    actionStartAtLogin->blockSignals(true);
    actionStartAtLogin->setChecked(!on);
    actionStartAtLogin->blockSignals(false);
}

// A file that cannot be stat'ed gives a stamp with Exists false and the rest at defaults. Size and
// inode come from stat, the time from QFileInfo. A rename over the file changes the inode even
// when its size and time match.
TMonitorApp::TStamp TMonitorApp::StampOf(const QString& file) {
    TStamp stamp;
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0) return stamp;
    const QFileInfo fileInfo(file);
    stamp.Exists = true;
    stamp.Size = qint64(info.st_size);
    stamp.Modified = fileInfo.lastModified();
    stamp.Inode = quint64(info.st_ino);
    return stamp;
}

void TMonitorApp::WatchFile() {
    // The folder too: a save that writes a new file and renames it over the
    // old one leaves the watch on the old file behind.
    const QString file = player_->File();
    const QString folder = QFileInfo(file).absolutePath();
    // Called again on every check and reload, so a file that dropped out of the watcher's list
    // after a rename is added back.
    if (!watcher_.files().contains(file) && QFileInfo::exists(file)) watcher_.addPath(file);
    if (!watcher_.directories().contains(folder)) watcher_.addPath(folder);
}

void TMonitorApp::FileMayHaveChanged() { reloadDelay_.start(); }

void TMonitorApp::ReloadIfChanged() {
    const QString file = player_->File();
    WatchFile();
    const TStamp now = StampOf(file);
    if (now == stamp_) return;
    stamp_ = now;
    if (!now.Exists) {
        // Told once; a file written again later plays again.
        if (!missingReported_)
            messages_.Report("The layout " + file.toStdString() + " is gone. The layout playing stays up.");
        missingReported_ = true;
        return;
    }
    missingReported_ = false;
    // Not forced: Play still compares the content hash, and does nothing when only the stamp
    // changed.
    player_->Play(file, false);
}

// Closing the server first stops new requests from reaching a process that is about to go.
void TMonitorApp::Quit() {
    server_.Close();
    emit quitRequested();
}

// Runs once: a second call returns at once, and a failing socketpair leaves the signals with their
// default handling.
void TMonitorApp::HandleTerminationSignals() {
    if (gSignalPipe[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) return;
    signalNotifier_ = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, this);
    connect(signalNotifier_, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(gSignalPipe[0], &byte, 1);
        Quit();
    });
    struct sigaction action {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace nvmon
