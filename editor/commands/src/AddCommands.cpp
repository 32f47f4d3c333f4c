// Adding forms, visual objects, texts and sensors; importing; replacing a
// visual object by one of another plug-in.
#include <nvdoc/Conversions.h>
#include <nvdoc/Reader.h>
#include <nvpanels/FormPanel.hpp>
#include <nvpanels/PanelSelection.hpp>
#include <nvpanels/VisualPanel.hpp>

#include "nvcommands/EditorCommands.hpp"

namespace nv {

namespace {

// Answers the primary selected node only when it is of the given kind, and null when nothing is
// selected or it is of another kind, so the callers' static_cast matches the node.
TEdRawNode* PrimaryOfKind(TSelect& selection, TNodeType kind) {
    TEdRawNode* node = selection.Primary();
    return node && node->NodeType() == kind ? node : nullptr;
}

}  // namespace

TEdFormNode* TEditorCommands::AddForm(const std::string& origin) {
    // -1, -1 leaves the place to the display's AddForm; a waiting tutorial is told only when a
    // form was actually made.
    TEdFormNode* form = AddFormAt(-1, -1);
    if (form) Notify(origin);
    return form;
}

TEdFormNode* TEditorCommands::AddFormAt(int left, int top) {
    TedDisplayNode* display = session_.Tree().GetDisplayNode();
    // Without a display node nothing is added and no edit is opened.
    if (!display) return nullptr;
    TDocumentEdit edit(history_, "Add Form");
    TEdFormNode* form = display->AddForm(left, top);
    // When the display makes no form, nothing is recorded as inserted.
    if (!form) return nullptr;
    ReselectWithRefresh(&session_.Selection(), *form);
    edit.Inserted(*form);
    return form;
}

TEdVisualNode* TEditorCommands::AddVisual(const std::string& pluginName) {
    // Only a form that is the primary selection takes the visual; otherwise null.
    auto* form = static_cast<TEdFormNode*>(PrimaryOfKind(session_.Selection(), ntForm));
    if (!form) return nullptr;
    TVISPlugInList& plugins = session_.VisPlugins();
    // A linear search for the exact name; the first plug-in of that name wins, and an unknown name
    // answers null without opening an edit.
    for (int i = 0; i < plugins.Count(); ++i) {
        if (plugins.Items(i).Name() != pluginName) continue;
        // A form without a panel leaves the point at its default value.
        TPanelPoint at;
        if (TFormPanel* panel = FormPanelOf(form)) at = panel->ClickPoint();
        return AddVisualAt(*form, plugins.Items(i).Guid(), at.X, at.Y);
    }
    return nullptr;
}

TEdVisualNode* TEditorCommands::AddVisualAt(TEdFormNode& form, const GUID& classId, int left, int top) {
    TDocumentEdit edit(history_, "Add Visual");
    // Read before AddVisual, which may create the content node for a form that had none.
    const bool hadContent = form.GetContent() != nullptr;
    TEdVisualNode* visual = form.AddVisual(classId, left, top);
    // A form without content got one, which now holds the visual.
    if (hadContent) edit.Inserted(*visual);
    else edit.Inserted(*form.GetContent());
    return visual;
}

TEdTextNode* TEditorCommands::AddText() {
    auto* visual = static_cast<TEdVisualNode*>(PrimaryOfKind(session_.Selection(), ntVisual));
    if (!visual) return nullptr;
    TDocumentEdit edit(history_, "Add Text");
    TEdRawNode* content = visual->GetContent();
    const bool hadContent = content != nullptr;
    // A visual without content gets a content node first, which then holds the text.
    if (!content) content = visual->AddChild(ntContent);
    auto* text = static_cast<TEdTextNode*>(content->AddChild(ntText));
    session_.Selection().Select(*text);
    // When the content was new, the content subtree is recorded, so undoing it removes the content
    // and the text together.
    edit.Inserted(hadContent ? static_cast<TEdRawNode&>(*text) : *content);
    return text;
}

void TEditorCommands::AddSensorFromMenu(const std::string& pluginName, const std::string& sensorName) {
    auto* visual = static_cast<TEdVisualNode*>(PrimaryOfKind(session_.Selection(), ntVisual));
    TGenPlugInList& plugins = session_.GenPlugins();
    // Empty entries are skipped; a plug-in name that matches none does nothing. The visual may be
    // null when no visual is primary, and is passed on as is.
    for (int i = 0; i < plugins.Count(); ++i) {
        TGenPlugIn* plugin = plugins.Entry(i);
        if (!plugin || plugin->Name() != pluginName) continue;
        ExecuteAddSensor(plugin->Guid(), visual, sensorName, pluginName);
        return;
    }
}

void TEditorCommands::ExecuteAddSensor(const GUID& classId, TEdVisualNode* visual, const std::string& sensorName,
                                       const std::string& pluginName) {
    // With a dialog, the dialog alone decides whether and how the sensor is added.
    if (addSensor_) {
        addSensor_->ExecuteAddSensor(classId, visual, sensorName, pluginName);
        return;
    }
    // Without the dialog the sensor comes with the usual schedule.
    if (visual && !sensorName.empty()) AddSensor(*visual, pluginName, sensorName, false, "1");
}

void TEditorCommands::ExecuteAddSensorToParameters(const GUID& classId,
                                                   const std::vector<TEdParameterNode*>& parameters) {
    // Nothing happens without a dialog or with no parameters.
    if (addSensor_ && !parameters.empty()) addSensor_->ExecuteAddSensorToParameters(classId, parameters);
}

TEdSensorNode* TEditorCommands::AddSensor(TEdVisualNode& visual, const std::string& pluginName,
                                          const std::string& sensorName, bool dedicated, const std::string& update) {
    TDocumentEdit edit(history_, "Add Sensor");
    const bool hadContent = visual.GetContent() != nullptr;
    // Counted so that only children added by this call are recorded: content with 3 children that
    // gains one sensor records child 3.
    const int before = hadContent ? visual.GetContent()->ChildCount() : 0;
    // A plug-in may fail on the sensor's first value: the sensor is in the
    // layout all the same, and the step records it.
    const auto record = [&] {
        // Looked up again because AddSensor may have created the content.
        TEdContentNode* content = visual.GetContent();
        if (!content) return;
        if (!hadContent) edit.Inserted(*content);
        else
            for (int i = before; i < content->ChildCount(); ++i) edit.Inserted(*content->GetChild(i));
    };
    TEdSensorNode* sensor = nullptr;
    try {
        sensor = visual.AddSensor(pluginName, sensorName, dedicated, update);
    } catch (...) {
        record();
        throw;
    }
    record();
    return sensor;
}

void TEditorCommands::AddToTemplate() {
    // With no primary node, nothing happens.
    if (TEdRawNode* node = session_.Selection().Primary()) AddToTemplate(*node);
}

void TEditorCommands::AddToTemplate(TEdRawNode& node) {
    // Without a template dialog, nothing happens.
    if (addTemplate_) addTemplate_->ExecuteAddTemplate(node);
}

bool TEditorCommands::ImportDocument(const std::filesystem::path& file) {
    TedDisplayNode* display = session_.Tree().GetDisplayNode();
    if (!display) return false;
    TDocumentEdit edit(history_, "Import");
    // The child count and the name are taken before the import: a display with 2 forms that gains
    // 3 records children 2, 3 and 4.
    const int before = display->ChildCount();
    const std::string name = display->FName;
    // A failed import answers false with nothing recorded.
    if (!session_.ImportDocument(file)) return false;
    for (int i = before; i < display->ChildCount(); ++i) edit.Inserted(*display->GetChild(i));
    // The display's old name is recorded because the import can give the display the file's
    // spelling.
    edit.Renamed(*display, name);
    return true;
}

TEdVisualNode* TEditorCommands::ReplaceWith(const std::string& pluginName) {
    TSelect& selection = session_.Selection();
    auto* visual = static_cast<TEdVisualNode*>(PrimaryOfKind(selection, ntVisual));
    if (!visual) return nullptr;
    GUID classId{};
    // An unknown plug-in answers null before anything is touched.
    if (!session_.VisPlugins().FindGUIDByName(pluginName, classId)) return nullptr;
    std::string left, top, height, width;
    if (TEdParameterBlockNode* block = visual->GetParameters()) {
        for (int i = 0; i < block->ChildCount(); ++i) {
            TEdRawNode* child = block->GetChild(i);
            if (child->NodeType() != ntParameter) continue;
            const auto* p = static_cast<TEdParameterNode*>(child);
            // Names are compared in upper case, so "Left" matches; when a name repeats, the last
            // value wins.
            const std::string name = UpperCaseAscii(p->FName);
            if (name == "LEFT") left = p->FValue;
            else if (name == "TOP") top = p->FValue;
            else if (name == "HEIGHT") height = p->FValue;
            else if (name == "WIDTH") width = p->FValue;
        }
    }
    // Checked before anything is deleted: a visual must never be lost to a
    // bad position.
    int x = 0, y = 0;
    // An empty or non-numeric left or top, such as top "", stops here with a warning while the
    // visual is still intact.
    if (!TryStrToInt(left, x) || !TryStrToInt(top, y)) {
        session_.Messages().Warning("The visual object cannot be replaced: its left and top (\"" + left + "\", \"" +
                                    top + "\") are not whole numbers.");
        return nullptr;
    }
    // The old content's children are written as one <nml> fragment, to be loaded into the new
    // visual.
    std::string content = "<nml>";
    if (TEdContentNode* node = visual->GetContent())
        for (int i = 0; i < node->ChildCount(); ++i) content += node->GetChild(i)->GetXML();
    content += "</nml>";
    // The form is the parent of the visual's content.
    TEdRawNode* parent = visual->Parent() ? visual->Parent()->Parent() : nullptr;
    // A visual that does not sit in a form's content answers null before the edit opens.
    if (!parent || parent->NodeType() != ntForm) return nullptr;
    auto* form = static_cast<TEdFormNode*>(parent);

    TDocumentEdit edit(history_, "Replace With");
    // The selection is cleared before the deletion so that it does not hold the deleted visual.
    selection.Clear();
    // The removal is recorded while the visual is still in the tree, with its text and place.
    edit.WillRemove(*visual);
    visual->DeleteSelf();
    // A new visual that failed to start is gone again; one that fails later
    // (its first paint at the copied size, its texts and sensors) stays in
    // the layout and in the step, as it is.
    TEdVisualNode* fresh = form->AddVisual(classId, x, y);
    try {
        if (TEdParameterBlockNode* block = fresh->GetParameters()) {
            for (int i = 0; i < block->ChildCount(); ++i) {
                TEdRawNode* child = block->GetChild(i);
                if (child->NodeType() != ntParameter) continue;
                auto* p = static_cast<TEdParameterNode*>(child);
                if (SameTextAscii(p->FName, "HEIGHT")) p->FValue = height;
                else if (SameTextAscii(p->FName, "WIDTH")) p->FValue = width;
            }
        }
        // The copied size shows at once, not at the next change of a parameter.
        if (fresh->FPanel) fresh->FPanel->ApplyConfig();
        TEdContentNode* freshContent = fresh->GetContent();
        // A fresh visual without content gets a content node to receive the copied texts and
        // sensors.
        if (!freshContent) freshContent = static_cast<TEdContentNode*>(fresh->AddChild(ntContent));
        LoadFragment(*freshContent, content);
    } catch (...) {
        // The new visual is recorded before rethrowing, so the step holds both the removal and the
        // insertion that really happened.
        edit.Inserted(*fresh);
        throw;
    }
    // The new visual is selected before its insertion is recorded, as AddFormAt does.
    ReselectWithRefresh(&selection, *fresh);
    edit.Inserted(*fresh);
    return fresh;
}

}  // namespace nv
