/*
 * Ties a visual element of the document tree to its plug-in and to the panel that shows it on the
 * parent form. A visual is set up in one of two ways: new, from a class GUID that the plug-in list
 * must be able to name, or read back, from a plug-in name whose GUID is looked up. Both ways need
 * a parent form and record it in FForm. Its content child holds sensors and a result that
 * CollectResult copies up to the panel. DismantleSelf either deletes the panel or parks it, and
 * SetupSelf(TReadChildren&) reclaims a parked panel before making a new one.
 */
#include "ReadNodes.h"
#include "XmlUtil.h"
#include "nvdoc/Conversions.h"
#include "nvdoc/Errors.h"
#include "nvdoc/Nodes.h"
#include "nvdoc/Tree.h"

namespace nv {

using detail::kCrLf;

namespace {

const char* const kNoParentForm =
    "Theoretical Error - Visual node has no parent form\r\nLocation: TEdVisualNode.SetupSelf";

}  // namespace

TEdVisualNode::TEdVisualNode(TEdRawNode* parent, TedNV2Tree* tree) : TEdRawNode(parent, tree, ntVisual) {}

TEdContentNode* TEdVisualNode::GetContent() const {
    // The first content child, or null when there is none; AddSensor and CollectResult both allow
    // for the null case.
    return static_cast<TEdContentNode*>(FirstChildOfKind(ntContent));
}

TEdParameterBlockNode* TEdVisualNode::GetParameters() const {
    // When several parameter blocks exist, the last one is answered.
    return static_cast<TEdParameterBlockNode*>(LastChildOfKind(ntParameterBlock));
}

void TEdVisualNode::SetupSelf(const GUID& classId, int left, int top) {
    TEdFormNode* form = FindParentForm();
    if (!form) throw EDocumentError(kNoParentForm);
    const TDocumentContext& ctx = Context();
    FVisualID.clear();
    FClassID = classId;
    FForm = form;
    std::string name;
    // On this path, an unknown GUID or a missing plug-in list is an error, whereas the read path
    // below just leaves the class id empty.
    if (!ctx.VisPlugins || !ctx.VisPlugins->NameOfGUID(classId, name))
        throw EDocumentError("Visual plugin list is unable to provide a name for this GUID\r\n" + GuidToText(classId));
    FPluginName = name;
    // A panel is created for the visual only when the form has a panel of its own.
    if (form->FPanel) FPanel = form->FPanel->VisualPanels().Add(classId, *this, true, left, top);
    if (ctx.Tutorial && ctx.Tutorial->IsWaiting()) ctx.Tutorial->Notify(*this, FPluginName);
}

TEdSensorNode* TEdVisualNode::AddSensor(const std::string& pluginName, const std::string& sensorName, bool dedicated,
                                        const std::string& update) {
    TEdRawNode* content = GetContent();
    // The content child is created on first use, so a visual may exist without one until a sensor
    // is added.
    if (!content) content = AddChild(ntContent);
    auto* sensor = static_cast<TEdSensorNode*>(content->AddChild(ntSensor));
    sensor->SetupNew(pluginName, sensorName, std::string(), dedicated, update);
    if (Context().Selection) Context().Selection->Select(*sensor);
    return sensor;
}

void TEdVisualNode::CollectResult() {
    TEdContentNode* content = GetContent();
    if (!content) return;
    content->RefreshResult();
    // The content refreshes its own result first, so the visual copies a current value and the
    // panel paints it.
    SetResult(content->Result());
    if (FPanel) {
        FPanel->SetResult(Result());
        FPanel->Paint();
    }
}

void TEdVisualNode::ChildChanged(TEdRawNode* /*child*/) { CollectResult(); }

void TEdVisualNode::ParametersChanged(TEdRawNode* /*child*/) {
    if (FPanel) FPanel->ApplyConfig();
}

// The plug-in name was read with the element.
void TEdVisualNode::SetupSelf(TReadChildren& children) {
    TEdFormNode* form = FindParentForm();
    if (!form) throw EDocumentError(kNoParentForm);
    const TDocumentContext& ctx = Context();
    FVisualID.clear();
    FClassID = GUID{};
    // The class id stays empty when there is no plug-in list or the name is unknown, and loading
    // goes on regardless.
    if (ctx.VisPlugins && !ctx.VisPlugins->FindGUIDByName(FPluginName, FClassID)) FClassID = GUID{};
    FForm = form;
    if (form->FPanel) {
        // A visual read back by an undo takes the panel it left behind.
        IVisualPanelList& panels = form->FPanel->VisualPanels();
        std::unique_ptr<IParkedVisual> parked = FTree && FTree->Parking() ? FTree->Parking()->TakeOffered(FClassID) : nullptr;
        if (parked) FPanel = panels.Unpark(parked, *this);
        // When no parked panel is offered for this class id, or unparking answers none, a fresh
        // panel is added at position 0, 0.
        if (!FPanel) FPanel = panels.Add(FClassID, *this, false, 0, 0);
    }
    LoadChildren(children);
}

void TEdVisualNode::DismantleSelf() {
    TEdFormNode* form = FindParentForm();
    if (!form) {
        // A visual that holds a form or panel but can no longer find its parent form is reported,
        // and the base dismantling is skipped.
        if (FForm || FPanel) {
            Context().ShowError("Location: TEdVisualNode.DismantleSelf\r\nError: Unable to find parent form.");
            return;
        }
        // Never set up: nothing of its own is live.
        TEdRawNode::DismantleSelf();
        return;
    }
    if (form->FPanel) {
        // Leaving by an edit that may be undone, the panel with its plug-in
        // instance waits for the visual to come back.
        TParkedVisuals* lot = FTree && FTree->Parking() ? FTree->Parking()->LotFor(*this) : nullptr;
        // With no parking lot, the panel is deleted at once; if Park answers null, nothing is
        // kept.
        if (!lot) {
            form->FPanel->VisualPanels().Delete(*this);
        } else if (std::unique_ptr<IParkedVisual> parked = form->FPanel->VisualPanels().Park(*this)) {
            lot->push_back(std::move(parked));
        }
    }
    // FPanel is cleared on every path that reaches here, whether the panel was deleted, parked or
    // never created.
    FPanel = nullptr;
    TEdRawNode::DismantleSelf();
}

void TEdVisualNode::WriteXML(TNmlWriter& w, bool placeholder) const {
    w.Out += w.Indent;
    w.Out += "<visual name=\"";
    detail::AppendEscapedAttribute(w.Out, FPluginName);
    w.Out += '"';
    // VisualID is written only when it is non-empty; the name attribute is always written, and
    // both are escaped.
    if (!FVisualID.empty()) {
        w.Out += " VisualID=\"";
        detail::AppendEscapedAttribute(w.Out, FVisualID);
        w.Out += '"';
    }
    w.Out += '>';
    w.Out += kCrLf;
    WriteChildrenWithPlaceholder(w, placeholder);
    w.Out += w.Indent;
    w.Out += "</visual>";
    w.Out += kCrLf;
}

}  // namespace nv
