// New nodes from a template and templates from nodes.
#include <functional>

#include <nvdoc/Conversions.h>
#include <nvdoc/Reader.h>

#include "nvtemplates/TemplateCommands.hpp"

namespace nv {

namespace {

// Answers true only if every identifier in ids equals the text guidOf gives for some plug-in of
// the list; the comparison is exact, and an empty ids passes.
template <typename List, typename GuidOf>
bool AllLoaded(const std::vector<std::string>& ids, const List& plugins, GuidOf guidOf) {
    for (const std::string& id : ids) {
        bool found = false;
        for (int i = 0; i < plugins.Count() && !found; ++i) found = guidOf(plugins, i) == id;
        if (!found) return false;
    }
    return true;
}

// The nearest node of that kind from the node up (the node itself first).
TEdRawNode* HolderOfKind(TEdRawNode* node, TNodeType kind) {
    while (node && node->NodeType() != kind) node = node->Parent();
    return node;
}

}  // namespace

TCreateOutcome CreateFromTemplate(const TTemplateList& templates, TEditorCommands& commands, int page,
                                  int templateIndex) {
    TEditorSession& session = commands.Session();
    IMessageBoxes& boxes = session.Messages();
    // The Projects page creates nothing here, and templateIndex is not checked; the caller starts
    // the new document.
    if (page == tpProjects) return TCreateOutcome::NewDocument;
    if (page < tpForms || page > tpSensors || templateIndex < 0 || templateIndex >= templates.Count()) {
        boxes.Error("Unable to find template");
        return TCreateOutcome::Refused;
    }
    // GetEntry answers a copy, so the checks below work on the record as it was at this call.
    const TTemplate entry = templates.GetEntry(templateIndex);
    if (!AllLoaded(entry.Required.Visual, session.VisPlugins(),
                   [](const TVISPlugInList& list, int i) { return GuidToText(list.Items(i).Guid()); })) {
        boxes.Information("This template uses a visual plugin you do not have installed");
        return TCreateOutcome::Refused;
    }
    if (!AllLoaded(entry.Required.General, session.GenPlugins(), [](const TGenPlugInList& list, int i) {
            // A null entry gives empty text instead of a GUID.
            TGenPlugIn* plugin = list.Entry(i);
            return plugin ? GuidToText(plugin->Guid()) : std::string();
        })) {
        boxes.Information("This template uses a general plugin you do not have installed");
        return TCreateOutcome::Refused;
    }
    // The body holds several sibling nodes, so it is wrapped in one root element. This parse only
    // checks well-formedness, before anything in the document changes.
    const std::string fragment = "<nml>" + entry.ActualNML + "</nml>";
    try {
        TNmlDocument parsed;
        parsed.LoadText(fragment);
    } catch (const ENmlSyntaxError&) {
        boxes.Error("This template doesn't contain valid XML.");
        return TCreateOutcome::Refused;
    }

    // Where the nodes go: the display, or the content of the form (visual
    // object) that holds the first selected node.
    TEdRawNode* holder = nullptr;
    if (page == tpForms) {
        holder = session.Tree().GetDisplayNode();
    } else {
        // Visual objects go into the form holding the primary selection and sensors into the
        // visual object holding it; without a selection or such an ancestor, holder stays null.
        holder = HolderOfKind(session.Selection().Primary(), page == tpVisuals ? ntForm : ntVisual);
    }
    // This returns before the edit is opened, so no undo step is recorded.
    if (!holder) return TCreateOutcome::NoTarget;

    TDocumentEdit edit(commands.History(), "New From Template");
    TEdRawNode* target = holder;
    bool freshContent = false;
    if (page != tpForms) {
        // Forms go straight under the display node; otherwise the holder's content node is taken,
        // cast by the holder's type.
        target = holder->NodeType() == ntForm ? static_cast<TEdRawNode*>(static_cast<TEdFormNode*>(holder)->GetContent())
                                              : static_cast<TEdVisualNode*>(holder)->GetContent();
        // A form or visual object without content gets one to hold them.
        if (!target) {
            target = holder->AddChild(ntContent);
            freshContent = true;
        }
    }
    // The children from index before onward are the ones LoadFragment appends.
    const int before = target->ChildCount();
    try {
        LoadFragment(*target, fragment);
    } catch (...) {
        // A content node made for this call is removed again when loading fails, and the error is
        // passed on.
        if (freshContent) target->DeleteSelf();
        throw;
    }
    // A new content node is recorded as one insertion that carries the loaded nodes inside it;
    // otherwise each appended child is recorded on its own.
    if (freshContent) {
        edit.Inserted(*target);
    } else {
        for (int i = before; i < target->ChildCount(); ++i) edit.Inserted(*target->GetChild(i));
    }
    edit.Commit();
    return TCreateOutcome::Created;
}

std::string TemplateKindOf(const TEdRawNode& node) {
    switch (node.NodeType()) {
    case ntForm: return "Form";
    case ntVisual: return "Visual";
    case ntSensor: return "Sensor";
    default: return std::string();
    }
}

TTemplateRequired RequiredPlugIns(const TEdRawNode& node) {
    TTemplateRequired required;
    // std::function lets the lambda call itself. Visiting a node before its children gives
    // pre-order, and duplicate identifiers are kept.
    std::function<void(const TEdRawNode&)> visit = [&](const TEdRawNode& n) {
        if (n.NodeType() == ntVisual) required.Visual.push_back(GuidToText(static_cast<const TEdVisualNode&>(n).FClassID));
        else if (n.NodeType() == ntSensor)
            required.General.push_back(GuidToText(static_cast<const TEdSensorNode&>(n).FClassID));
        for (int i = 0; i < n.ChildCount(); ++i) visit(*n.GetChild(i));
    };
    visit(node);
    return required;
}

TTemplate MakeTemplate(const TEdRawNode& node, TTemplateInformation information, bool selectedOnly) {
    const std::string kind = TemplateKindOf(node);
    if (kind.empty()) throw ETemplateError("You cannot add this node type as template.");
    TTemplate entry;
    information.NmlType = kind;
    entry.Information = std::move(information);
    entry.Required = RequiredPlugIns(node);
    // Sensors are always written whole; with selectedOnly, a form or visual object is written
    // without its content's nodes.
    entry.ActualNML = node.GetXML("    ", selectedOnly && node.NodeType() != ntSensor);
    // The name comes from the kind and screen name; SetEntry later makes it safe and unique.
    entry.FileName = TemplateFileName(entry.Information.NmlType, entry.Information.ScreenName);
    return entry;
}

int AddTemplate(TTemplateList& templates, const TEdRawNode& node, const TTemplateInformation& information,
                bool selectedOnly) {
    TTemplate entry = MakeTemplate(node, information, selectedOnly);
    // MakeTemplate runs before the entry is appended, so a node of the wrong kind leaves the list
    // unchanged.
    const int index = templates.AddEntry();
    templates.SetEntry(index, entry);
    return index;
}

}  // namespace nv
