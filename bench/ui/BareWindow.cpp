// ui_bench_bare: the yardstick for the editor's start-up. A Qt Widgets
// program that does nothing but show a main window (maximised, as the bench
// shows the editor) and report when its first paint was delivered, counted
// from the kernel's start of the process, as "NVBENCH total_ms <ms>" on
// standard output. Links Qt Widgets only, so its figure is what any Qt
// program pays to appear.
#include <time.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <unistd.h>

namespace {

double SecondsSinceBoot() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Field 22 of /proc/self/stat: the process's start in clock ticks after boot.
double ProcessStartSinceBoot(bool& known) {
    std::ifstream in("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    known = false;
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return SecondsSinceBoot();
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int number = 3; number <= 22; ++number)
        if (!(fields >> field)) return SecondsSinceBoot();
    unsigned long long ticks = 0;
    const auto r = std::from_chars(field.data(), field.data() + field.size(), ticks);
    const long perSecond = sysconf(_SC_CLK_TCK);
    if (r.ec != std::errc() || perSecond <= 0) return SecondsSinceBoot();
    known = true;
    return double(ticks) / double(perSecond);
}

// Counts paint events delivered to any widget.
class PaintCounter final : public QObject {
public:
    int Count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) ++count_;
        return false;
    }

private:
    int count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    bool known = false;
    const double startedAt = ProcessStartSinceBoot(known);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PaintCounter paints;
    app.installEventFilter(&paints);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setCentralWidget(new QWidget(&window));
    window.showMaximized();
    // Painted: the end of the first pass of the event loop that delivered a
    // paint, measured as the editor's figure is.
    const double deadline = SecondsSinceBoot() + 60;
    while (paints.Count() == 0 && SecondsSinceBoot() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (paints.Count() == 0) {
        std::fprintf(stderr, "ui_bench_bare: the window was never painted\n");
        return 1;
    }
    std::printf("NVBENCH total_ms %.6f\n", (SecondsSinceBoot() - startedAt) * 1000);
    std::printf("NVBENCH kernel_start_known %d\n", known ? 1 : 0);
    return 0;
}
