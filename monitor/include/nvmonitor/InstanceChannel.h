// One monitor per layout. The monitor playing a layout listens on a local
// socket named from the layout's canonical path (in the user's runtime
// folder, readable by the user only); starting nvmonitor on the same file
// again asks it to reload, `nvmonitor --quit` asks it to end. Several
// layouts play at once, each in its own monitor.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace nvmon {

// $XDG_RUNTIME_DIR/nvmonitor-<hash>.socket, or a name in the temporary
// folder with the user's id when there is no runtime folder.
QString InstanceName(const QString& canonicalPath);

enum class TRequest { Reload, Quit };
enum class TSendResult { Done, NoMonitor, NoAnswer };

// Asks the monitor listening under `name`. NoMonitor when nobody listens;
// NoAnswer when one listens but does not answer within the time.
TSendResult SendRequest(const QString& name, TRequest request, int timeoutMs = 3000);

class TInstanceServer final : public QObject {
    Q_OBJECT
public:
    explicit TInstanceServer(QObject* parent = nullptr);
    ~TInstanceServer() override;
    // Listens under the name; a socket file left by a monitor that ended
    // without removing it is replaced. False with the reason otherwise.
    bool Listen(const QString& name, QString* error);
    // Stops listening (the socket goes): a monitor on its way out takes no
    // more requests, and a new start plays the layout itself.
    void Close() { server_.close(); }

signals:
    // Emitted after the request was answered.
    void reloadRequested();
    void quitRequested();

private:
    void Serve();
    QLocalServer server_;
};

}  // namespace nvmon
