// `TReloadOnChange`: the open layout's file is watched. When another program
// changes it, an unmodified layout is read again (the selection kept where
// the same objects are, a new undo history); a modified one asks once whether
// to reload and lose the changes, and No keeps the editor's version until the
// file changes again. A file that does not read, or is gone, leaves the
// layout as it is and says so in the status bar.
#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include <nvsession/Listeners.hpp>

#include "nvqthost/FileWatch.h"

namespace nvui {

class TveMain;

class TReloadOnChange : public QObject {
    Q_OBJECT
public:
    explicit TReloadOnChange(TveMain& main);
    ~TReloadOnChange() override;
    TReloadOnChange(const TReloadOnChange&) = delete;
    TReloadOnChange& operator=(const TReloadOnChange&) = delete;

    TFileWatch& Watch() { return watch_; }
    // What happens when the watched file changed; public for tests.
    void FileChanged();

    static constexpr const char* kQuestion = "The layout changed on disk. Reload and lose your changes?";

signals:
    // The layout was read again from its file.
    void reloaded();

private:
    void Follow();
    void Tell(const std::string& text);
    void Reload();

    TveMain& main_;
    TFileWatch watch_;
    bool asking_ = false;
    std::vector<nv::TListenerId> listeners_;
};

}  // namespace nvui
