// `TvePlugin`, the "Plugin Palette": the loaded plug-ins on four tabs, the
// drag source for new visual objects and sensors. The lists are filled from
// the plug-in lists at every showing and emptied at every hiding.
#pragma once

#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <vector>

#include "nvui/toolwindow/ToolWindow.h"

class QListWidget;
class QListWidgetItem;
class QMimeData;
class QTabWidget;

namespace nv {
class TEditorSession;
}  // namespace nv

namespace nvui {

// One plug-in as the palette lists it.
struct TPaletteEntry {
    QString Name;
    QString ClassId;  // registry form
};

class TvePlugin : public TToolWindow {
    Q_OBJECT
public:
    explicit TvePlugin(QWidget* parent = nullptr);

    // The session whose plug-in lists are shown (not owned; null while there
    // is none).
    void SetSession(nv::TEditorSession* session) { session_ = session; }

    // Clear, then the visual, general and NMLX plug-ins of the session.
    void Fill();
    void FillLists(const std::vector<TPaletteEntry>& visuals, const std::vector<TPaletteEntry>& generals,
                   const std::vector<TPaletteEntry>& extensions);
    // Empties the three plug-in lists (and so their icons).
    void Clear();
    // One entry: caption the name, the class identifier as its data, the
    // first icon of the plug-in's library or a generic one.
    QListWidgetItem* AddEntry(const QString& name, const QString& classId, QListWidget* list);
    // The icon of the library registered for the class, or a null icon when
    // the class has no library, the file is gone or carries no icon.
    static QIcon LibraryIcon(const QString& classId);

    // The data a drag of `item` carries; null for lists that cannot be
    // dragged from (Extended, Events).
    QMimeData* DragDataFor(const QListWidget* list, const QListWidgetItem* item) const;
    // The distance in pixels a press must move before a drag begins.
    static constexpr int kDragThreshold = 5;

    QTabWidget* PageControl1 = nullptr;
    QListWidget* listVis = nullptr;
    QListWidget* listGen = nullptr;
    QListWidget* listEx = nullptr;
    QListWidget* listEvent = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    nv::TEditorSession* session_ = nullptr;
    // The press a drag may start from.
    QPointer<QListWidget> pressedList_;
    QPoint pressedAt_;
    QIcon genericVisual_;
    QIcon genericGeneral_;
    QIcon genericExtension_;
};

}  // namespace nvui
