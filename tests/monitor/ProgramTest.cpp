// The program as the user starts it: one monitor per layout (a second start
// reloads, --quit ends it), several layouts at once, SIGTERM ends it
// cleanly, --help, --version, wrong command lines, a layout that does not
// read.
#include <QProcess>
#include <QTest>
#include <csignal>

#include <nvmonitor/InstanceChannel.h>

#include "MonitorFixture.h"

namespace montest {
namespace {

class MonitorProgram : public MonitorTest {
protected:
    // Each process is owned by processes_, so the destructor can kill any still running. Children
    // are forced onto the offscreen platform whatever this process uses.
    QProcess* Run(const QStringList& arguments) {
        auto* process = new QProcess;
        processes_.emplace_back(process);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(env);
        process->start(QString::fromStdString((nvtest::binDir() / "nvmonitor").string()), arguments);
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }
    // Runs to the end; the exit code, with the output in `out`.
    int RunToEnd(const QStringList& arguments, QString* out = nullptr) {
        QProcess* process = Run(arguments);
        EXPECT_TRUE(process->waitForFinished(30000));
        // Standard output and standard error are joined, output first, so a message is found on
        // either stream, though their interleaving is lost.
        if (out) *out = QString::fromLocal8Bit(process->readAllStandardOutput() + process->readAllStandardError());
        return process->exitCode();
    }
    // Whether a monitor answers for the layout.
    static bool Plays(const std::filesystem::path& layout) {
        // Polls for up to 60 seconds. A monitor counts as playing once a Reload request to the
        // instance named after the layout's canonical path comes back Done. Because the path is
        // made canonical, "home/./one.nml" and "home/one.nml" name the same instance.
        return QTest::qWaitFor(
            [&] {
                return nvmon::SendRequest(nvmon::InstanceName(QString::fromStdString(
                                              std::filesystem::canonical(layout).string())),
                                          nvmon::TRequest::Reload) == nvmon::TSendResult::Done;
            },
            60000);
    }
    // Processes still running are killed, with up to 5 seconds each to end, before processes_
    // deletes them.
    ~MonitorProgram() override {
        for (auto& p : processes_)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
    }
    std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(MonitorProgram, OneMonitorPerLayoutSecondStartReloadsQuitAndSignalsEndIt) {
    const std::filesystem::path first = WriteLayout("one.nml", Layout(Form("One", Place(0, 0, 50, 50))));
    const std::filesystem::path second = WriteLayout("two.nml", Layout(Form("Two", Place(60, 0, 50, 50))));
    const QString firstName = QString::fromStdString(first.string());
    QProcess* playing = Run({firstName});
    ASSERT_TRUE(Plays(first)) << playing->readAllStandardError().toStdString();

    // Started again on the same file, by another name of it: handed over.
    const QString otherName = QString::fromStdString((home_.path() / "." / "one.nml").string());
    QString out;
    // Exit code 0 while the first process keeps running shows that the second start handed the
    // file over instead of playing it too.
    EXPECT_EQ(RunToEnd({otherName}, &out), 0) << out.toStdString();
    EXPECT_EQ(playing->state(), QProcess::Running);

    // Another layout plays beside it.
    QProcess* other = Run({QString::fromStdString(second.string())});
    ASSERT_TRUE(Plays(second));
    EXPECT_EQ(playing->state(), QProcess::Running);

    EXPECT_EQ(RunToEnd({QStringLiteral("--quit"), firstName}, &out), 0) << out.toStdString();
    ASSERT_TRUE(playing->waitForFinished(60000));
    EXPECT_EQ(playing->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(playing->exitCode(), 0);
    // Once the monitor has ended, the same --quit finds nothing to end and exits with 1.
    EXPECT_EQ(RunToEnd({QStringLiteral("--quit"), firstName}, &out), 1);
    EXPECT_NE(out.indexOf(QStringLiteral("no monitor plays")), -1) << out.toStdString();

    // SIGTERM ends it the same clean way.
    ::kill(pid_t(other->processId()), SIGTERM);
    ASSERT_TRUE(other->waitForFinished(60000));
    EXPECT_EQ(other->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(other->exitCode(), 0);
}

TEST_F(MonitorProgram, CommandLineAndALayoutThatDoesNotRead) {
    QString out;
    EXPECT_EQ(RunToEnd({QStringLiteral("--help")}, &out), 0);
    EXPECT_TRUE(out.startsWith(QStringLiteral("Usage: nvmonitor"))) << out.toStdString();
    EXPECT_EQ(RunToEnd({QStringLiteral("--version")}, &out), 0);
    EXPECT_TRUE(out.startsWith(QStringLiteral("nvmonitor "))) << out.toStdString();
    // Exit codes: 0 for --help and --version, 2 for a wrong command line (unknown option, an
    // option of another form, two layouts, --quit with no layout), and 1 for a layout that cannot
    // be read.
    EXPECT_EQ(RunToEnd({QStringLiteral("--frobnicate"), QStringLiteral("x.nml")}, &out), 2);
    EXPECT_NE(out.indexOf(QStringLiteral("unknown option \"--frobnicate\"")), -1) << out.toStdString();
    EXPECT_EQ(RunToEnd({QStringLiteral("/DEBUG"), QStringLiteral("x.nml")}, &out), 2);
    EXPECT_EQ(RunToEnd({QStringLiteral("a.nml"), QStringLiteral("b.nml")}, &out), 2);
    EXPECT_EQ(RunToEnd({QStringLiteral("--quit")}, &out), 2);

    const std::filesystem::path broken = WriteLayout("broken.nml", "<nml>\n<display>\n<form>\n</nml>\n");
    EXPECT_EQ(RunToEnd({QString::fromStdString(broken.string())}, &out), 1);
    EXPECT_NE(out.indexOf(QStringLiteral("broken.nml: ")), -1) << out.toStdString();
    EXPECT_NE(out.indexOf(QStringLiteral("(line 4, column")), -1) << out.toStdString();
    EXPECT_EQ(RunToEnd({QString::fromStdString((home_.path() / "absent.nml").string())}, &out), 1);
    EXPECT_NE(out.indexOf(QStringLiteral("cannot be read")), -1) << out.toStdString();
}

}  // namespace
}  // namespace montest
