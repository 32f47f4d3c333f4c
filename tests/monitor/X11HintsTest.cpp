// The one test on a real X server: a virtual display (Xvfb) with a window
// manager (openbox), the monitor started on it as a user starts it, and the
// window-manager hints of each window mode read back with xprop, as any
// other program on the desktop sees them.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <map>

#include "MonitorFixture.h"

namespace montest {
namespace {

// Every wait in this test uses this one limit of 60 seconds: the display socket, the server's
// first answer, the window manager, the three windows, each window's hints and the two processes
// ending.
constexpr int kWindowManagerWaitMs = 60000;

// Each process this fixture starts is kept in processes_ and shares env_. StartServer puts DISPLAY
// into env_, so every Start and Ask made after it talks to that virtual display.
class MonitorX11 : public MonitorTest {
protected:
    // The destructor walks the processes in reverse start order, so the monitor goes before the
    // window manager and the server it depends on. Each one gets terminate, then kill if it has
    // not ended within 5 seconds.
    ~MonitorX11() override {
        // The monitor first, the window manager, then the server.
        for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
            QProcess& p = **it;
            // Some processes have already ended by now, such as an openbox that gave up and was
            // replaced, or an Xvfb that lost its display number; they are skipped.
            if (p.state() == QProcess::NotRunning) continue;
            p.terminate();
            if (!p.waitForFinished(5000)) {
                p.kill();
                p.waitForFinished(5000);
            }
        }
    }
    // The QProcess belongs to processes_, so the returned reference outlives this call; unique_ptr
    // keeps its address fixed when the vector grows. Start does not wait for the program, and
    // merged channels let readAll give stderr too in failure messages.
    QProcess& Start(const QString& program, const QStringList& arguments) {
        processes_.push_back(std::make_unique<QProcess>());
        QProcess& p = *processes_.back();
        p.setProcessEnvironment(env_);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, arguments);
        return p;
    }
    // The output of a tool that ends by itself; empty when it fails.
    QString Ask(const QString& program, const QStringList& arguments) {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(program, arguments);
        // A run longer than 10 seconds, a crash or a nonzero exit all give an empty string. The
        // qWaitFor loops below treat empty as "not yet" and ask again.
        if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }
    // Starts Xvfb on a display number nobody uses; false when none starts.
    bool StartServer(const QString& xvfb) {
        // Display numbers 73 to 199 are tried in turn. A number is passed over when its socket or
        // its lock file already exists in /tmp.
        for (int display = 73; display < 200; ++display) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
                continue;
            const QString name = QStringLiteral(":%1").arg(display);
            // The server has one 1280x800 screen at 24 bits and does not listen on TCP. A server
            // that times out while still running stays in processes_ and is stopped by the
            // destructor.
            QProcess& server =
                Start(xvfb, {name, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24"),
                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            // Another program may take the number first: then the next one.
            if (QTest::qWaitFor([&] { return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)) ||
                                             server.state() == QProcess::NotRunning; },
                                kWindowManagerWaitMs) &&
                server.state() == QProcess::Running) {
                // DISPLAY is set only once this server runs and its socket exists, so a failed try
                // never leaves env_ pointing at a display that is not there.
                env_.insert(QStringLiteral("DISPLAY"), name);
                return true;
            }
        }
        return false;
    }

    std::vector<std::unique_ptr<QProcess>> processes_;
    QProcessEnvironment env_ = QProcessEnvironment::systemEnvironment();
};

TEST_F(MonitorX11, EachWindowModeCarriesItsHintsUnderAWindowManager) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    const QString xwininfo = QStandardPaths::findExecutable(QStringLiteral("xwininfo"));
    // The test is skipped, not failed, when any of the four tools is not on PATH.
    if (xvfb.isEmpty() || openbox.isEmpty() || xprop.isEmpty() || xwininfo.isEmpty())
        GTEST_SKIP() << "needs Xvfb, openbox, xprop and xwininfo (scripts/install-deps.sh --tests)";
    // Removing WAYLAND_DISPLAY and forcing xcb makes the monitor open its windows on the Xvfb
    // display rather than on a Wayland session of the host.
    env_.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // In the sanitizer build: what system libraries keep is not the monitor's.
    const QString lsan = env_.value(QStringLiteral("LSAN_OPTIONS"));
    // The suppressions are appended to any existing LSAN_OPTIONS with a colon, so "detect_leaks=1"
    // becomes "detect_leaks=1:suppressions=…/lsan-system.supp". NV_MONITOR_TEST_DIR is joined to
    // the literal at compile time.
    env_.insert(QStringLiteral("LSAN_OPTIONS"),
                (lsan.isEmpty() ? QString() : lsan + QLatin1Char(':')) +
                    QStringLiteral("suppressions=" NV_MONITOR_TEST_DIR "/lsan-system.supp"));
    ASSERT_TRUE(StartServer(xvfb));
    // The socket exists before the server answers.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !Ask(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTED")}).isEmpty(); }, kWindowManagerWaitMs));
    // wm is a pointer because the wait below may replace it with a new openbox process.
    QProcess* wm = &Start(openbox, {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // A window manager that gave up early is started again.
            if (wm->state() == QProcess::NotRunning) wm = &Start(openbox, {QStringLiteral("--sm-disable")});
            // Only once a window manager has claimed the display does the root carry
            // _NET_SUPPORTING_WM_CHECK with a window id. If the wait fails, the output of the last
            // openbox is printed.
            return Ask(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains("window id");
        },
        kWindowManagerWaitMs))
        << wm->readAll().toStdString();

    // There are three forms of 200x100, one per window mode, at x 40, 300 and 600, all at y 50, so
    // xwininfo can tell them apart by place.
    const std::filesystem::path file = WriteLayout(
        "modes.nml",
        Layout(Form("Normal form", Place(40, 50, 200, 100)) +
               Form("Pinned form", Place(300, 50, 200, 100) + "<windowmode>PinToDesktop</windowmode>") +
               Form("Top form", Place(600, 50, 200, 100) + "<windowmode>AlwaysOnTop</windowmode>")));
    // The monitor runs as its own process on the virtual display, as a user starts it, not inside
    // this test's application.
    QProcess& monitor = Start(QString::fromStdString((nvtest::binDir() / "nvmonitor").string()),
                              {QString::fromStdString(file.string())});

    // The managed windows by name.
    std::map<QString, QString> ids;
    // Each try clears ids, reads the root's client list, asks every listed id for WM_NAME and
    // keeps the ids whose quoted name is a form title. The try succeeds only when all three forms
    // are found.
    const auto findWindows = [&] {
        ids.clear();
        const QString list = Ask(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
        // The pattern takes the lowercase hex ids the way xprop prints them.
        for (const auto& match : QRegularExpression(QStringLiteral("0x[0-9a-f]+")).globalMatch(list)) {
            const QString id = match.captured();
            const QString name = Ask(xprop, {QStringLiteral("-id"), id, QStringLiteral("WM_NAME")});
            for (const char* form : {"Normal form", "Pinned form", "Top form"})
                if (name.contains(QStringLiteral("\"%1\"").arg(QLatin1String(form)))) ids[QLatin1String(form)] = id;
        }
        return ids.size() == 3;
    };
    // On a timeout the message tells whether the monitor still runs, what it printed and which
    // windows were managed.
    ASSERT_TRUE(QTest::qWaitFor(findWindows, kWindowManagerWaitMs))
        << "monitor " << (monitor.state() == QProcess::Running ? "running" : "ended") << ", said: "
        << monitor.readAll().toStdString() << "; managed windows: "
        << Ask(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")}).toStdString();

    // Every workspace shows as the sticky state or, with a window manager
    // that does not list that state (openbox), as desktop 0xFFFFFFFF.
    const auto onEveryDesktop = [](const QString& props) {
        return props.contains(QStringLiteral("_NET_WM_STATE_STICKY")) ||
               props.contains(QStringLiteral("_NET_WM_DESKTOP(CARDINAL) = 4294967295"));
    };
    // present lists states that must show, absent lists states that must not, everywhere is the
    // expected onEveryDesktop answer, and place is the absolute upper-left corner.
    struct Expected {
        const char* form;
        QStringList present;
        QStringList absent;
        bool everywhere;
        QPoint place;
    };
    const QStringList skipped{QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"), QStringLiteral("_NET_WM_STATE_SKIP_PAGER")};
    // The normal form must carry none of the four states; the pinned and top forms differ only in
    // BELOW against ABOVE.
    const Expected expected[] = {
        {"Normal form", {}, skipped + QStringList{"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_BELOW"}, false, {40, 50}},
        {"Pinned form", skipped + QStringList{"_NET_WM_STATE_BELOW"}, {"_NET_WM_STATE_ABOVE"}, true, {300, 50}},
        {"Top form", skipped + QStringList{"_NET_WM_STATE_ABOVE"}, {"_NET_WM_STATE_BELOW"}, true, {600, 50}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.form);
        const QString id = ids[QLatin1String(e.form)];
        QString props;
        // The window manager applies hints some time after mapping, so this waits until the
        // present states and the desktop answer match. Absent states are checked once afterwards,
        // on the last output.
        const bool settled = QTest::qWaitFor(
            [&] {
                // WM_HINTS is read in the same call, so the input-focus line below is checked on
                // this same output.
                props = Ask(xprop, {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE"),
                                    QStringLiteral("_NET_WM_DESKTOP"), QStringLiteral("WM_HINTS")});
                for (const QString& state : e.present)
                    if (!props.contains(state)) return false;
                return onEveryDesktop(props) == e.everywhere;
            },
            kWindowManagerWaitMs);
        EXPECT_TRUE(settled) << props.toStdString();
        for (const QString& state : e.absent) EXPECT_FALSE(props.contains(state)) << props.toStdString();
        EXPECT_EQ(onEveryDesktop(props), e.everywhere) << props.toStdString();
        // Never takes the keyboard focus.
        EXPECT_TRUE(props.contains(QStringLiteral("Client accepts input or input focus: False"))) << props.toStdString();
        // The trailing "\n" makes the match exact: "X:  40\n" does not match inside "X:  400\n".
        // The two spaces follow xwininfo's layout.
        const QString info = Ask(xwininfo, {QStringLiteral("-id"), id});
        EXPECT_TRUE(info.contains(QStringLiteral("Absolute upper-left X:  %1\n").arg(e.place.x())) &&
                    info.contains(QStringLiteral("Absolute upper-left Y:  %1\n").arg(e.place.y())))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Width: 200\n")) && info.contains(QStringLiteral("Height: 100\n")))
            << info.toStdString();
    }
    // No form id may appear in the root's active-window property.
    const QString active = Ask(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    for (const auto& [form, id] : ids) EXPECT_FALSE(active.contains(id)) << form.toStdString() << " took the focus";

    QProcess quit;
    quit.setProcessEnvironment(env_);
    // A second nvmonitor is given --quit and the same file. It must exit with 0, and the running
    // monitor must then end by itself, also with 0.
    quit.start(QString::fromStdString((nvtest::binDir() / "nvmonitor").string()),
               {QStringLiteral("--quit"), QString::fromStdString(file.string())});
    ASSERT_TRUE(quit.waitForFinished(kWindowManagerWaitMs));
    EXPECT_EQ(quit.exitCode(), 0);
    ASSERT_TRUE(monitor.waitForFinished(kWindowManagerWaitMs));
    EXPECT_EQ(monitor.exitCode(), 0) << monitor.readAll().toStdString();
}

}  // namespace
}  // namespace montest
