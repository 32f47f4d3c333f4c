// The services a document node reaches outside the tree: panels of the design
// surface, the plug-in lists, the variable manager, the editor-support lists,
// the sensor listing, the selection, the tutorial runner, the desktop picture,
// the options, the colour notation and the message boxes.
//
// Every service is optional. A tree whose context leaves a service empty runs
// headless for that service: the call is skipped and the node keeps its data
// (for example a layout read with no panels and no plug-in instances).
// The tree never owns a service; whoever builds the context keeps each one
// alive for as long as any tree uses it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nv2/NV2PlugInTypes.h>
#include <nvplatform/com.h>

namespace nv {

class TEdRawNode;
class TEdFormNode;
class TEdVisualNode;
class TEdSensorNode;

// A platform colour value: 0x00BBGGRR, system colours have the top byte set.
using TColor = uint32_t;

// ---------------------------------------------------------------- panels

// The panel that shows one visual object and runs its plug-in instance.
class IVisualPanel {
public:
    virtual ~IVisualPanel() = default;
    // Hands a result to the plug-in instance (which repaints).
    virtual void SetResult(const TResult& result) = 0;
    virtual void Paint() = 0;
    // Re-sends the visual's parameters (its GetParameterString) to the instance.
    virtual void ApplyConfig() = 0;
};

// The live side of a visual that left the tree (its panel with the running
// plug-in instance), kept while an edit that may bring the visual back is on
// the undo history. A parked panel neither paints nor is painted; destroying
// it releases the instance.
class IParkedVisual {
public:
    virtual ~IParkedVisual() = default;
    // The plug-in class of the instance.
    virtual GUID ClassId() const = 0;
    // What it keeps, in bytes (roughly).
    virtual size_t Bytes() const = 0;
};

// The visual panels of one form panel. Panels are owned by the list.
class IVisualPanelList {
public:
    virtual ~IVisualPanelList() = default;
    // Creates the panel of a visual node and its plug-in instance; may raise
    // when the instance cannot be created. For a new object (isNew) the panel
    // adds the visual's parameter block and content to the node.
    virtual IVisualPanel* Add(const GUID& classId, TEdVisualNode& node, bool isNew, int left, int top) = 0;
    // Frees the panel of the node; a node without a panel is ignored.
    virtual void Delete(TEdVisualNode& node) = 0;
    // Takes the panel of the node out of the list without releasing its
    // instance (null when the node has no panel). A list that cannot park
    // frees the panel and answers null.
    virtual std::unique_ptr<IParkedVisual> Park(TEdVisualNode& node) {
        Delete(node);
        return nullptr;
    }
    // Gives a parked panel of the node's plug-in class to a node read anew,
    // in place of Add (not new, at 0, 0). Null, with parked untouched, when
    // the list cannot take it.
    virtual IVisualPanel* Unpark(std::unique_ptr<IParkedVisual>& /*parked*/, TEdVisualNode& /*node*/) {
        return nullptr;
    }
};

// The panel of a form on the design surface.
class IFormPanel {
public:
    virtual ~IFormPanel() = default;
    virtual void SetAlpha(uint8_t alpha) = 0;
    virtual void SetColor(TColor color) = 0;
    virtual void SetLeft(int left) = 0;
    virtual void SetTop(int top) = 0;
    virtual void SetWidth(int width) = 0;
    virtual void SetHeight(int height) = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetTransparent(bool transparent) = 0;
    virtual void SetTransparentColor(TColor color) = 0;
    virtual void Repaint() = 0;
    virtual IVisualPanelList& VisualPanels() = 0;
};

// The form-panel registry of the design surface; owns the panels.
class IFormPanelRegistry {
public:
    virtual ~IFormPanelRegistry() = default;
    // Creates and registers the panel of a form node (hidden until its
    // parameters are applied).
    virtual IFormPanel* Add(TEdFormNode& node) = 0;
    // Removes and frees the panel of the node; a node without a panel is ignored.
    virtual void Delete(TEdFormNode& node) = 0;
};

// ---------------------------------------------------------------- plug-in lists

// The installed visual plug-ins.
class IVisPluginList {
public:
    virtual ~IVisPluginList() = default;
    // Class identifier of the plug-in with that name (ignoring case; loads a
    // registered plug-in on demand). False when there is none.
    virtual bool FindGUIDByName(const std::string& name, GUID& classId) = 0;
    // Name of the loaded plug-in with that class identifier; false when none.
    virtual bool NameOfGUID(const GUID& classId, std::string& name) = 0;
};

// One installed general plug-in as the node model sees it. Sensor nodes and
// variable items keep this pointer; the plug-in list owns the object.
class IGenPlugin {
public:
    virtual ~IGenPlugin() = default;
    virtual std::string Name() const = 0;
    virtual GUID ClassId() const = 0;
    virtual int SensorCount() const = 0;
    virtual std::string SensorName(int index) const = 0;
};

// The installed general plug-ins.
class IGenPluginList {
public:
    virtual ~IGenPluginList() = default;
    virtual int Count() const = 0;
    virtual IGenPlugin* Items(int index) const = 0;
    // The plug-in with that class identifier, or nullptr.
    virtual IGenPlugin* FindByGUID(const GUID& classId) const = 0;
};

// ---------------------------------------------------------------- variable manager

class IVarItem;
// Called by an item after each successful poll.
using TResultHandler = std::function<void(IVarItem& item)>;

// One polled sensor. Interval items poll every Interval seconds (optionally on
// a dedicated timer); schedule items poll on their Schedule text.
class IVarItem {
public:
    virtual ~IVarItem() = default;
    virtual void AddResultHandler(TResultHandler handler) = 0;
    // A copy of the handlers in order of addition.
    virtual std::vector<TResultHandler> ResultHandlers() const = 0;
    virtual const TResult& Result() const = 0;
    virtual std::string Params() const = 0;
    virtual void SetParams(const std::string& params) = 0;
    virtual std::string ExportId() const = 0;
    virtual void SetExportId(const std::string& id) = 0;
    // True for an interval item, false for a schedule item.
    virtual bool IsInterval() const = 0;
    virtual bool Dedicated() const = 0;
    virtual int Interval() const = 0;
    virtual void SetInterval(int seconds) = 0;
    virtual std::string Schedule() const = 0;
    virtual void SetSchedule(const std::string& schedule) = 0;
    // Polls now.
    virtual void Update() = 0;
};

// The variable manager; owns its items.
class IVarMgr {
public:
    virtual ~IVarMgr() = default;
    // A whole-number update text gives an interval item, anything else a
    // schedule item. plugin may be nullptr (the item then fails its first poll).
    virtual IVarItem* AddItem(const std::string& key, const std::string& updateText, const std::string& exportId,
                              bool dedicated, const std::string& params, int sensorIndex, IGenPlugin* plugin) = 0;
    // The item with exactly that key, or nullptr.
    virtual IVarItem* Find(const std::string& key) = 0;
    // Frees the item with exactly that key; unknown keys are ignored.
    virtual void RemoveItem(const std::string& key) = 0;
};

// ---------------------------------------------------------------- editor support

struct TDefaultParam {
    std::string Name;
    std::string Value;
};

// Parameters known for each sensor of the general plug-ins.
class IGenEditorSupport {
public:
    virtual ~IGenEditorSupport() = default;
    // Default parameters of the sensor "plug-in.sensor" in list order; false
    // when the sensor is unknown.
    virtual bool FindSensor(const std::string& fullName, std::vector<TDefaultParam>& defaults) const = 0;
};

// Parameters known for forms.
class IFormEditorSupport {
public:
    virtual ~IFormEditorSupport() = default;
    // Default value of a form parameter ("Alpha", "Color", ...).
    virtual std::string GetDefault(const std::string& name) const = 0;
};

// ---------------------------------------------------------------- windows

// The sensor listing window.
class ISensorListing {
public:
    virtual ~ISensorListing() = default;
    virtual void SensorChanged(TEdSensorNode& node, bool removed) = 0;
    virtual void SensorParametersChanged(TEdSensorNode& node, const std::string& parameters) = 0;
    virtual void RefreshAll() = 0;
    virtual bool IsVisible() const = 0;
};

// The selection engine.
class ISelection {
public:
    virtual ~ISelection() = default;
    // Makes the node the only selected node.
    virtual void Select(TEdRawNode& node) = 0;
};

// The tutorial runner, as far as new nodes report to it.
class ITutorialNotifier {
public:
    virtual ~ITutorialNotifier() = default;
    // True while the runner waits for something (its wait target is not empty).
    virtual bool IsWaiting() const = 0;
    // Tells the runner that something happened; answers whether it was accepted.
    virtual bool Notify(TEdRawNode& sender, const std::string& text) = 0;
};

// Where the desktop picture lies on the design surface.
struct TDesktopGeometry {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

class IDesktopPicture {
public:
    virtual ~IDesktopPicture() = default;
    virtual TDesktopGeometry Geometry() const = 0;
};

// The options the document reads and writes.
class IDocumentOptions {
public:
    virtual ~IDocumentOptions() = default;
    // Files.NMLIndent: one level of indentation when NML is written.
    virtual std::string NMLIndent() const = 0;
    // Visual.SnapToGrid: forms snap to the desktop grid.
    virtual bool SnapToGrid() const = 0;
    virtual void SetSnapToGrid(bool snap) = 0;
};

// Modal message boxes.
enum class TConfirmResult { Yes, No, Cancel };

class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    virtual void Error(const std::string& text) = 0;
    virtual void Warning(const std::string& text) = 0;
    virtual void Information(const std::string& text) = 0;
    // A plain message box without an icon.
    virtual void Message(const std::string& text) = 0;
    // Yes and No, or Yes, No and Cancel when withCancel.
    virtual TConfirmResult Confirm(const std::string& text, bool withCancel) = 0;
};

// NML colour text ("Red", "clRed", "$RRGGBB", ...) to a colour.
using TNmlTextToColor = std::function<TColor(std::string_view text)>;

// ---------------------------------------------------------------- the context

// Everything a tree's nodes reach outside the tree. Pointers are not owned and
// may be null (see the top of this file).
struct TDocumentContext {
    IFormPanelRegistry* FormManager = nullptr;
    IVisPluginList* VisPlugins = nullptr;
    IGenPluginList* GenPlugins = nullptr;
    IVarMgr* VarMgr = nullptr;
    IGenEditorSupport* GenEditorSupport = nullptr;
    IFormEditorSupport* FormEditorSupport = nullptr;
    ISensorListing* SensorListing = nullptr;
    ISelection* Selection = nullptr;
    ITutorialNotifier* Tutorial = nullptr;
    IDesktopPicture* Desktop = nullptr;
    IDocumentOptions* Options = nullptr;
    IMessageBoxes* Messages = nullptr;
    // Empty: a built-in stand-in that knows "$RRGGBB", "$hex" and the basic
    // colour names (FallbackNmlTextToColor). The options library supplies the
    // full notation.
    TNmlTextToColor NmlTextToColor;

    // Helpers that fall back when a service is missing.
    std::string IndentUnit() const;  // two blanks without options
    TColor TextToColor(std::string_view text) const;
    std::string FormDefault(const std::string& name) const;  // built-in defaults without a list
    void ShowError(const std::string& text) const;           // standard error without message boxes
    void ShowMessage(const std::string& text) const;
};

// The stand-in colour notation used while no hook is set: empty text gives
// white; "$" + six hex digits is red, green, blue; any other "$" text is a
// platform colour value in hexadecimal; a name with or without "cl" is looked
// up among the basic colours; anything else gives white.
TColor FallbackNmlTextToColor(std::string_view text);

// Default of a built-in form parameter when no form editor-support list is
// present ("Alpha" 255, "Color" clBtnFace, ...); empty for unknown names.
std::string BuiltInFormDefault(const std::string& name);

}  // namespace nv
