/*
 * Reports when the one watched file changes on disk, by comparing stat stamps rather than trusting
 * each watcher event. Events on the file or its folder only start a short timer; Compare then
 * emits changed only when existence, size, modification time or inode differ from the known stamp.
 * Acknowledge takes the present state as known, so that state is not reported.
 */
#include "nvqthost/FileWatch.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

namespace nvui {

TFileWatch::TStamp TFileWatch::StampOf(const QString& file) {
    TStamp stamp;
    struct stat info {};
    // An empty name or a failed stat gives the default stamp, which counts as a missing file.
    if (file.isEmpty() || ::stat(QFile::encodeName(file).constData(), &info) != 0) return stamp;
    stamp.Exists = true;
    stamp.Size = qint64(info.st_size);
    stamp.Modified = QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000);
    stamp.Inode = quint64(info.st_ino);
    return stamp;
}

TFileWatch::TFileWatch(QObject* parent) : QObject(parent) {
    delay_.setSingleShot(true);
    // Each event restarts the 150 ms timer, so a burst of writes ends in one Compare 150 ms after
    // the last event.
    delay_.setInterval(150);
    connect(&delay_, &QTimer::timeout, this, &TFileWatch::Compare);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { delay_.start(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { delay_.start(); });
}

void TFileWatch::Watch(const QString& file) {
    const QString absolute = file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath();
    // Every earlier path is dropped and a pending compare cancelled, so nothing from the old file
    // is reported for the new one.
    if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
    delay_.stop();
    file_ = absolute;
    known_ = StampOf(file_);
    Rewatch();
}

void TFileWatch::Acknowledge() {
    known_ = StampOf(file_);
    Rewatch();
}

void TFileWatch::Rewatch() {
    if (file_.isEmpty()) return;
    // A file replaced by a rename is another file: its watch has to be made again.
    if (!watcher_.files().contains(file_) && QFileInfo::exists(file_)) watcher_.addPath(file_);
    const QString folder = QFileInfo(file_).absolutePath();
    // The folder is watched too, so creating or replacing the file is noticed while the file
    // itself has no watch.
    if (!watcher_.directories().contains(folder) && QFileInfo(folder).isDir()) watcher_.addPath(folder);
}

void TFileWatch::Compare() {
    if (file_.isEmpty()) return;
    Rewatch();
    const TStamp now = StampOf(file_);
    if (now == known_) return;
    known_ = now;
    emit changed();
}

}  // namespace nvui
