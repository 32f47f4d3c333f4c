// Watches one file for changes made by other programs. The folder is watched
// too: a program that saves by writing a new file and renaming it over the
// old one leaves a watch on the file alone behind. Bursts of notifications
// are gathered for a moment, then the file's stamp (existence, size, time,
// inode) is compared with the one last known: only a real difference is told.
#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

namespace nvui {

class TFileWatch : public QObject {
    Q_OBJECT
public:
    // What identifies a version of the file.
    struct TStamp {
        bool Exists = false;
        qint64 Size = 0;
        QDateTime Modified;
        quint64 Inode = 0;
        bool operator==(const TStamp&) const = default;
    };
    static TStamp StampOf(const QString& file);

    explicit TFileWatch(QObject* parent = nullptr);

    // Watches file from now on, its present state known; empty: none.
    void Watch(const QString& file);
    const QString& File() const { return file_; }
    // The file as it is now counts as known (after a write of our own).
    void Acknowledge();
    // Milliseconds notifications are gathered before the file is compared.
    void SetDelay(int milliseconds) { delay_.setInterval(milliseconds); }

signals:
    // The file differs from the state last known (which is now this one).
    void changed();

private:
    void Rewatch();
    void Compare();

    QFileSystemWatcher watcher_;
    QTimer delay_;
    QString file_;
    TStamp known_;
};

}  // namespace nvui
