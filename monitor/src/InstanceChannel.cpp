/*
 * Lets one running monitor per layout be reached by later starts over a local socket whose name
 * comes from the layout's canonical path. A starting process calls SendRequest with the name from
 * InstanceName; when nobody connects, it becomes the monitor itself through
 * TInstanceServer::Listen. The server reads one line per connection and answers "ok" to "reload"
 * or "quit" and an error line to anything else. Only after the answer has been written does it
 * emit the matching signal, on a later turn of the event loop. A client counts the exchange as
 * Done only when it reads back an "ok" line.
 */
#include "nvmonitor/InstanceChannel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>
#include <unistd.h>

namespace nvmon {

namespace {

// Bytes a client may send without a newline before it is cut off; also the most a single request
// line is read up to.
constexpr qint64 kLongestRequest = 64;

QByteArray RequestLine(TRequest request) {
    return request == TRequest::Quit ? QByteArrayLiteral("quit\n") : QByteArrayLiteral("reload\n");
}

}  // namespace

// The same path always gives the same name, built from the first 24 hex digits of its SHA-256.
// With a usable XDG_RUNTIME_DIR the name is a full socket path inside it. Otherwise it is a bare
// name that carries the user id, so that users do not share it.
QString InstanceName(const QString& canonicalPath) {
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(canonicalPath.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(QStringLiteral("nvmonitor-%1.socket").arg(hash));
    return QStringLiteral("nvmonitor-%1-%2").arg(getuid()).arg(hash);
}

// Each wait gets the full timeoutMs on its own. NoMonitor means no connection was made. NoAnswer
// covers a write or read that timed out and any answer other than ok.
TSendResult SendRequest(const QString& name, TRequest request, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs)) return TSendResult::NoMonitor;
    socket.write(RequestLine(request));
    if (!socket.waitForBytesWritten(timeoutMs)) return TSendResult::NoAnswer;
    // A reply may arrive in several pieces; keep waiting until a whole line is there.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) return TSendResult::NoAnswer;
    }
    return socket.readLine().trimmed() == "ok" ? TSendResult::Done : TSendResult::NoAnswer;
}

TInstanceServer::TInstanceServer(QObject* parent) : QObject(parent) {
    // Only the user who owns the socket may connect to it.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &TInstanceServer::Serve);
}

TInstanceServer::~TInstanceServer() { server_.close(); }

bool TInstanceServer::Listen(const QString& name, QString* error) {
    if (server_.listen(name)) return true;
    // Nobody answered under this name (the caller asked first): what is
    // there was left behind.
    if (server_.serverError() == QAbstractSocket::AddressInUseError) {
        // Deletes the leftover socket so that the second listen can bind the name.
        QLocalServer::removeServer(name);
        if (server_.listen(name)) return true;
    }
    if (error) *error = server_.errorString();
    return false;
}

void TInstanceServer::Serve() {
    // Several clients may be pending when the signal comes, so all of them are taken.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // Each socket deletes itself once it is disconnected, so nothing here holds or frees it.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A client that says nothing is let go after a while.
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A partial line waits for more data, unless more than kLongestRequest bytes have come
            // without a newline.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kLongestRequest) socket->abort();
                return;
            }
            const QByteArray line = socket->readLine(kLongestRequest).trimmed();
            const bool reload = line == "reload", quit = line == "quit";
            socket->write(reload || quit ? "ok\n" : "unknown request\n");
            socket->flush();
            socket->disconnectFromServer();
            // After the answer has gone out: a quit ends the event loop.
            if (reload) QTimer::singleShot(0, this, &TInstanceServer::reloadRequested);
            if (quit) QTimer::singleShot(0, this, &TInstanceServer::quitRequested);
        });
    }
}

}  // namespace nvmon
