// What a drag from the plug-in palette carries, and what the drop targets do
// with it. The data travels under the MIME type kPaletteMimeType as UTF-8
// text of three lines: the object name of the palette list the drag left
// ("listVis" or "listGen"), the plug-in's class identifier in registry form
// ("{8-4-4-4-12}"), and the plug-in's name (for messages only). Targets accept
// a source by its list name compared in upper case: "LISTVIS" on form panels,
// "LISTGEN" on visual panels and on the inspector's parameter rows.
//
// The drop functions are plain calls, so tests need no blocking drag loop.
#pragma once

#include <QPoint>
#include <QString>
#include <optional>

#include <functional>

#include <nvdoc/Nodes.h>

#include "nvqthost/PanelViews.h"

class QMimeData;

namespace nv {
class TEditorCommands;
class TEditorSession;
}  // namespace nv

namespace nvui {

inline constexpr const char* kPaletteMimeType = "application/x-vorletted-palette-entry";

struct TPaletteDrag {
    QString SourceName;  // object name of the palette list
    QString ClassId;     // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
    QString PluginName;
};

// New MIME data for the drag (the caller owns it).
QMimeData* EncodePaletteDrag(const TPaletteDrag& drag);
// Nothing when the data is not a palette entry.
std::optional<TPaletteDrag> DecodePaletteDrag(const QMimeData& data);

// Whether a form panel, a visual panel or a parameter row takes the drag.
bool FormAcceptsDrag(const QMimeData& data);
bool VisualAcceptsDrag(const QMimeData& data);
bool ParameterAcceptsDrag(const QMimeData& data);

// A visual of the dropped plug-in on the form at `client` (form client
// pixels), one undo step. A drag from another list is refused (null); a
// plug-in that is no longer loaded is refused with a message naming it.
nv::TEdVisualNode* DropOnForm(nv::TEditorCommands& commands, nv::TEdFormNode& form, const TPaletteDrag& drag,
                              QPoint client);
// Opens the add-sensor dialog for the visual and the dropped general
// plug-in; false (nothing opened) when refused as above.
bool DropOnVisual(nv::TEditorCommands& commands, nv::TEdVisualNode& visual, const TPaletteDrag& drag);

// The inspector's parameter rows take a general plug-in through the
// inspector's own drop (TveInspector::DropGeneral).

// The design surface's panels take palette drags through this handler:
// forms a visual plug-in, visuals a general plug-in.
class TPaletteDropHandler final : public IPanelDropHandler {
public:
    // `commands` answers the editor's commands once they exist (the views
    // are made before them).
    explicit TPaletteDropHandler(std::function<nv::TEditorCommands&()> commands) : commands_(std::move(commands)) {}

    bool Recognises(const QMimeData& data) const override;
    bool FormTakes(const QMimeData& data) const override { return FormAcceptsDrag(data); }
    bool VisualTakes(const QMimeData& data) const override { return VisualAcceptsDrag(data); }
    std::function<void(nv::TEdFormNode& form, QPoint client)> DropOnForm(const QMimeData& data) override;
    std::function<void(nv::TEdVisualNode& visual)> DropOnVisual(const QMimeData& data) override;

private:
    std::function<nv::TEditorCommands&()> commands_;
};

// True when the plug-in the drag names (by class identifier) is still loaded;
// false, with a warning naming it, when it was removed since the palette
// filled.
bool DraggedPluginLoaded(nv::TEditorSession& session, const TPaletteDrag& drag);

}  // namespace nvui
