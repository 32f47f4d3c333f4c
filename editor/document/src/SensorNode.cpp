/*
 * Keeps a sensor element of the document tied to a live variable item: the node's plug-in and
 * sensor names resolve to a plug-in class and a sensor index, a generated key names the item, and
 * the variable manager holds the item under that key. Whether built new by SetupNew or read by
 * SetupSelf, the node registers its identity before its variable. ApplyParameters then pushes the
 * parameter block's text, the id and the update setting to the item, and rebuilds the item when
 * its way of updating must change. Results come back through a result handler into ChildChanged,
 * which refreshes the node's result and passes the change up the tree and to the sensor listing.
 */
#include <algorithm>
#include <charconv>
#include <string_view>

#include "ReadNodes.h"
#include "XmlUtil.h"
#include "nvdoc/Conversions.h"
#include "nvdoc/Nodes.h"
#include "nvdoc/Tree.h"

namespace nv {

using detail::kCrLf;

namespace {

// Numbers the keys of variable items across every document of the process,
// so that a key is never reused while an old item may still exist.
int gSensorKeyCounter = 0;

}  // namespace

TEdSensorNode::TEdSensorNode(TEdRawNode* parent, TedNV2Tree* tree) : TEdRawNode(parent, tree, ntSensor) {}

TEdParameterBlockNode* TEdSensorNode::GetParameters() const {
    // A null block is handled by GetParameterString, which then returns empty parameter text.
    return static_cast<TEdParameterBlockNode*>(FirstChildOfKind(ntParameterBlock));
}

TResultHandler TEdSensorNode::MakeResultHandler() {
    // The handler captures the node itself, so DismantleSelf removes the item that holds it, by
    // key, before the node's children are dismantled.
    return [this](IVarItem&) { ChildChanged(this); };
}

// Plug-ins match by case-insensitive name. The first match gives the class id and the index of its
// first sensor whose name matches. With no plug-in list, no matching plug-in or no matching
// sensor, the id stays empty and the index stays 0.
void TEdSensorNode::RegisterIdentity() {
    FClassID = GUID{};
    FSensorIndex = 0;
    if (IGenPluginList* list = Context().GenPlugins) {
        for (int i = 0; i < list->Count(); ++i) {
            IGenPlugin* plugin = list->Items(i);
            if (!plugin || !SameTextAscii(plugin->Name(), FPluginName)) continue;
            FClassID = plugin->ClassId();
            for (int s = 0; s < plugin->SensorCount(); ++s) {
                if (SameTextAscii(plugin->SensorName(s), FSensorName)) {
                    FSensorIndex = s;
                    break;
                }
            }
            break;
        }
    }
    // "SENSOR#" + n + "|" + plug-in + "." + sensor, put together in one go.
    char number[16];
    // The shared counter grows on each call, so registering again gives the node a fresh key. For
    // example, counter 12, plug-in "CPU" and sensor "Load" give "SENSOR#12|CPU.Load", sized
    // 7+2+1+3+1+4 = 18.
    char* numberEnd = std::to_chars(number, number + sizeof number, ++gSensorKeyCounter).ptr;
    const size_t digits = size_t(numberEnd - number);
    FVariableKey.resize(7 + digits + 1 + FPluginName.size() + 1 + FSensorName.size());
    char* out = FVariableKey.data();
    out = std::copy_n("SENSOR#", 7, out);
    out = std::copy_n(number, digits, out);
    *out++ = '|';
    out = std::copy_n(FPluginName.data(), FPluginName.size(), out);
    *out++ = '.';
    std::copy_n(FSensorName.data(), FSensorName.size(), out);
    // This must come after FClassID is set, since LocatePlugin finds the plug-in by that id.
    LocatePlugin();
}

void TEdSensorNode::RegisterVariable() {
    IVarMgr* mgr = Context().VarMgr;
    if (!mgr) return;
    // The item is built from the sensor index and plug-in found by RegisterIdentity, so that call
    // must come first.
    FVariable = mgr->AddItem(FVariableKey, FUpdate, FID, FDedicated, std::string(), FSensorIndex, FPlugin);
    if (FVariable) FVariable->AddResultHandler(MakeResultHandler());
}

void TEdSensorNode::LocatePlugin() {
    IGenPluginList* list = Context().GenPlugins;
    FPlugin = list ? list->FindByGUID(FClassID) : nullptr;
}

IVarItem* TEdSensorNode::LocateVariable() {
    IVarMgr* mgr = Context().VarMgr;
    // The item is found again by key on each call because RebuildVariable replaces it. An empty
    // key or a missing manager gives null.
    FVariable = mgr && !FVariableKey.empty() ? mgr->Find(FVariableKey) : nullptr;
    return FVariable;
}

void TEdSensorNode::SetupNew(const std::string& pluginName, const std::string& sensorName, const std::string& id,
                             bool dedicated, const std::string& update) {
    auto* block = static_cast<TEdParameterBlockNode*>(AddChild(ntParameterBlock));
    FPluginName = pluginName;
    FSensorName = sensorName;
    FID = id;
    FDedicated = dedicated;
    FUpdate = update;
    // Identity comes first because RegisterVariable needs the key and the plug-in. Default
    // parameters are added before the item exists, so ApplyParameters sends them all in one
    // string.
    RegisterIdentity();
    std::vector<TDefaultParam> defaults;
    if (IGenEditorSupport* support = Context().GenEditorSupport)
        if (support->FindSensor(pluginName + "." + sensorName, defaults))
            for (const TDefaultParam& d : defaults) block->AddParameter(d.Name, d.Value);
    RegisterVariable();
    ApplyParameters();
}

void TEdSensorNode::ApplyParameters() {
    const TDocumentContext& ctx = Context();
    if (!ctx.SensorListing && !ctx.VarMgr) return;  // headless: nobody to tell
    std::string s = GetParameterString();
    if (ctx.SensorListing) ctx.SensorListing->SensorParametersChanged(*this, s);
    IVarItem* item = LocateVariable();
    if (!item) return;
    item->SetParams(s);
    item->SetExportId(FID);
    // u is -1 when the update text is not a number, which means a schedule; otherwise it is the
    // interval clamped to at least 0. So "500" gives 500, "-3" gives 0 and "" gives -1.
    int u = -1;
    if (!TryStrToInt(FUpdate, u))
        u = -1;
    else
        u = std::max(u, 0);  // the manager polls a negative interval as 0
    bool recreate = false;
    // An interval item is rebuilt when its dedicated flag differs or the update has become a
    // schedule. A schedule item is rebuilt when the update has become a number. A changed interval
    // or schedule is first set on the old item, which is then rebuilt as well.
    if (item->IsInterval()) {
        if (item->Dedicated() != FDedicated || u == -1) {
            recreate = true;
        } else if (u != item->Interval()) {
            item->SetInterval(u);
            recreate = true;
        }
    } else {
        if (u >= 0) {
            recreate = true;
        } else if (item->Schedule() != FUpdate) {
            item->SetSchedule(FUpdate);
            recreate = true;
        }
    }
    if (recreate) {
        RebuildVariable();
        // The rebuilt item is a new object, so it is looked up again and given the parameters once
        // more.
        item = LocateVariable();
        if (!item) return;
        item->SetParams(s);
        if (ctx.SensorListing && ctx.SensorListing->IsVisible()) ctx.SensorListing->RefreshAll();
    }
    item->Update();
}

void TEdSensorNode::RebuildVariable() {
    IVarMgr* mgr = Context().VarMgr;
    if (!mgr) return;
    IVarItem* old = LocateVariable();
    // An item that vanished takes its handlers with it; the node's own
    // subscription is renewed so that values keep reaching the visual.
    std::vector<TResultHandler> handlers =
        old ? old->ResultHandlers() : std::vector<TResultHandler>{MakeResultHandler()};
    mgr->RemoveItem(FVariableKey);
    FVariable = mgr->AddItem(FVariableKey, FUpdate, FID, FDedicated, std::string(), FSensorIndex, FPlugin);
    if (FVariable)
        for (auto& h : handlers) FVariable->AddResultHandler(std::move(h));
}

void TEdSensorNode::RefreshResult() {
    if (IVarItem* item = LocateVariable()) SetResult(item->Result());
}

std::string TEdSensorNode::GetParameterString() {
    TEdParameterBlockNode* block = GetParameters();
    return block ? block->GetParameterString() : std::string();
}

// This is reached through the result handler when the item delivers a value. Only parents of the
// listed kinds are told. The listing gets false here, while DismantleSelf passes true on removal.
void TEdSensorNode::ChildChanged(TEdRawNode* /*child*/) {
    RefreshResult();
    if (FParent) {
        switch (FParent->NodeType()) {
        case ntForm:
        case ntVisual:
        case ntSensor:
        case ntParameterBlock:
        case ntParameter:
        case ntContent: FParent->ChildChanged(this); break;
        default: break;
        }
    }
    if (ISensorListing* listing = Context().SensorListing) listing->SensorChanged(*this, false);
}

void TEdSensorNode::ParametersChanged(TEdRawNode* /*child*/) { ApplyParameters(); }

// Plug-in and sensor name, update, dedicated and id were read with the
// element; reading registers the sensor before its children are loaded.
void TEdSensorNode::SetupSelf(TReadChildren& children) {
    // The key and the item exist before the children load, so changes reported while the
    // parameters load can reach the item through LocateVariable.
    RegisterIdentity();
    RegisterVariable();
    LoadChildren(children);
}

void TEdSensorNode::DismantleSelf() {
    const TDocumentContext& ctx = Context();
    // The item is removed by key before the listing is told and before the base class dismantles
    // the children.
    if (ctx.VarMgr && !FVariableKey.empty()) ctx.VarMgr->RemoveItem(FVariableKey);
    FVariable = nullptr;
    if (ctx.SensorListing) ctx.SensorListing->SensorChanged(*this, true);
    TEdRawNode::DismantleSelf();
}

// Plug-in and sensor are joined by a dot in one name attribute. Dedicated is written as yes or no,
// and id only when it is not empty. The placeholder flag is ignored.
void TEdSensorNode::WriteXML(TNmlWriter& w, bool /*placeholder*/) const {
    w.Out += w.Indent;
    w.Out += "<sensor name=\"";
    detail::AppendEscapedAttribute(w.Out, FPluginName);
    w.Out += '.';
    detail::AppendEscapedAttribute(w.Out, FSensorName);
    w.Out += "\" update=\"";
    detail::AppendEscapedAttribute(w.Out, FUpdate);
    w.Out += "\" dedicated=\"";
    w.Out += FDedicated ? "yes" : "no";
    w.Out += '"';
    if (!FID.empty()) {
        w.Out += " id=\"";
        detail::AppendEscapedAttribute(w.Out, FID);
        w.Out += '"';
    }
    w.Out += '>';
    w.Out += kCrLf;
    WriteChildren(w);
    w.Out += w.Indent;
    w.Out += "</sensor>";
    w.Out += kCrLf;
}

}  // namespace nv
