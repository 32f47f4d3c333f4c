/*
 * Carries a plug-in dragged from the palette to a form or visual in the editor. The source list
 * name, class id and plug-in name are packed as newline-separated UTF-8 lines under the palette
 * MIME type, and decoded back with the same order. Each drop target asks its panel's
 * AcceptsDragFrom about the source name. The drop handler hands out closures that run the drop
 * later against the current editor commands. Both drop paths check the source and confirm the
 * plug-in is still loaded, with a warning if not, before adding a visual or a sensor.
 */
#include "nvui/sensors/PaletteDrag.h"

#include <QMimeData>
#include <QStringList>

#include <nvcommands/EditorCommands.hpp>
#include <nvpanels/FormPanel.hpp>
#include <nvpanels/VisualPanel.hpp>
#include <nvplatform/ComPtr.hpp>


namespace nvui {

QMimeData* EncodePaletteDrag(const TPaletteDrag& drag) {
    auto* data = new QMimeData;
    // The line order (source, class id, plug-in name) is what DecodePaletteDrag reads back by
    // index.
    data->setData(QString::fromLatin1(kPaletteMimeType),
                  QStringList{drag.SourceName, drag.ClassId, drag.PluginName}.join(QLatin1Char('\n')).toUtf8());
    return data;
}

std::optional<TPaletteDrag> DecodePaletteDrag(const QMimeData& data) {
    const QString mime = QString::fromLatin1(kPaletteMimeType);
    if (!data.hasFormat(mime)) return std::nullopt;
    // For example "listGen\n{id}\nCPU" splits into three lines, and a two-line payload decodes
    // with an empty plug-in name.
    const QStringList lines = QString::fromUtf8(data.data(mime)).split(QLatin1Char('\n'));
    // Fewer than two lines lacks a class id, so the data is treated as not from the palette.
    if (lines.size() < 2) return std::nullopt;
    return TPaletteDrag{lines[0], lines[1], lines.size() > 2 ? lines[2] : QString()};
}

namespace {

// False when the data has no palette format or too few lines; otherwise the panel's predicate
// decides from the source name alone.
bool AcceptsFrom(const QMimeData& data, bool (*accepts)(const std::string&)) {
    const std::optional<TPaletteDrag> drag = DecodePaletteDrag(data);
    return drag && accepts(drag->SourceName.toStdString());
}

}  // namespace

bool FormAcceptsDrag(const QMimeData& data) { return AcceptsFrom(data, &nv::TFormPanel::AcceptsDragFrom); }
bool VisualAcceptsDrag(const QMimeData& data) { return AcceptsFrom(data, &nv::TVisualPanel::AcceptsDragFrom); }
// Parameter rows take what visual panels take: a general plug-in.
bool ParameterAcceptsDrag(const QMimeData& data) { return VisualAcceptsDrag(data); }

// Only checks that the data decodes; whether a given target accepts it is decided by the
// *AcceptsDrag functions.
bool TPaletteDropHandler::Recognises(const QMimeData& data) const { return DecodePaletteDrag(data).has_value(); }

// Returns an empty function for undecodable data. The closure keeps its own copy of the decoded
// drag and calls commands_ only when it runs, so the commands object is fetched at drop time.
std::function<void(nv::TEdFormNode&, QPoint)> TPaletteDropHandler::DropOnForm(const QMimeData& data) {
    const std::optional<TPaletteDrag> drag = DecodePaletteDrag(data);
    if (!drag) return {};
    return [commands = commands_, dropped = *drag](nv::TEdFormNode& form, QPoint client) {
        nvui::DropOnForm(commands(), form, dropped, client);
    };
}

std::function<void(nv::TEdVisualNode&)> TPaletteDropHandler::DropOnVisual(const QMimeData& data) {
    const std::optional<TPaletteDrag> drag = DecodePaletteDrag(data);
    if (!drag) return {};
    return [commands = commands_, dropped = *drag](nv::TEdVisualNode& visual) {
        nvui::DropOnVisual(commands(), visual, dropped);
    };
}

// A class id that does not parse counts as not loaded. Sources the form panel accepts are looked
// up among visual plug-ins by a linear GUID scan, and all others among general plug-ins. Every
// failure posts a warning before returning false.
bool DraggedPluginLoaded(nv::TEditorSession& session, const TPaletteDrag& drag) {
    const std::optional<GUID> classId = nv::guidFromString(drag.ClassId.toStdString());
    bool loaded = false;
    if (classId) {
        if (nv::TFormPanel::AcceptsDragFrom(drag.SourceName.toStdString())) {
            const nv::TVISPlugInList& visuals = session.VisPlugins();
            // The loop stops at the first visual whose GUID matches.
            for (int i = 0; i < visuals.Count() && !loaded; ++i) loaded = visuals.Items(i).Guid() == *classId;
        } else {
            loaded = session.GenPlugins().FindByGUID(*classId) != nullptr;
        }
    }
    if (!loaded)
        session.Messages().Warning("The plug-in \"" + drag.PluginName.toStdString() + "\" " + drag.ClassId.toStdString() +
                                   " is no longer loaded and cannot be dropped.");
    return loaded;
}

nv::TEdVisualNode* DropOnForm(nv::TEditorCommands& commands, nv::TEdFormNode& form, const TPaletteDrag& drag,
                              QPoint client) {
    if (!nv::TFormPanel::AcceptsDragFrom(drag.SourceName.toStdString())) return nullptr;
    if (!DraggedPluginLoaded(commands.Session(), drag)) return nullptr;
    // Dereferencing is sound here: DraggedPluginLoaded only returns true after the same string
    // parsed.
    const GUID classId = *nv::guidFromString(drag.ClassId.toStdString());
    // Returns null when the source is refused or the plug-in is gone; otherwise returns whatever
    // AddVisualAt yields for the drop point.
    return commands.AddVisualAt(form, classId, client.x(), client.y());
}

bool DropOnVisual(nv::TEditorCommands& commands, nv::TEdVisualNode& visual, const TPaletteDrag& drag) {
    if (!nv::TVisualPanel::AcceptsDragFrom(drag.SourceName.toStdString())) return false;
    if (!DraggedPluginLoaded(commands.Session(), drag)) return false;
    // Only returns false for a refused source or a missing plug-in; the result of ExecuteAddSensor
    // is not checked.
    commands.ExecuteAddSensor(*nv::guidFromString(drag.ClassId.toStdString()), &visual, std::string(), std::string());
    return true;
}

}  // namespace nvui
