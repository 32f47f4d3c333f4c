/*
 * Holds a form of the layout and keeps its on-screen panel in line with the form's parameter
 * block. ApplyParameters splits the block's parameter string into name=value fields and hands each
 * one to ApplyParameter, which sets the panel's alpha, colour, position, size, visibility or
 * transparency from it. ApplyParameter writes fallback or rounded coordinates back into the block.
 * The panel comes from the context's form manager when the form is read (SetupSelf) or created
 * (InitNewForm), and is dropped in DismantleSelf; without a panel every apply call returns at
 * once. WriteXML writes the form element with its escaped name around its children.
 */
#include <exception>

#include "ReadNodes.h"
#include "XmlUtil.h"
#include "nvdoc/Conversions.h"
#include "nvdoc/Errors.h"
#include "nvdoc/Nodes.h"
#include "nvdoc/Tree.h"

namespace nv {

using detail::kCrLf;

namespace {

// Switches desktop-grid snapping off while parameters move the panel, so that
// positions from the document are not snapped; restores it afterwards.
class TSnapSuspender {
public:
    // The old setting is read before snapping is switched off, and the destructor puts it back
    // even when ApplyParameter throws; a null options pointer makes both steps do nothing.
    explicit TSnapSuspender(IDocumentOptions* options) : options_(options) {
        if (options_) {
            saved_ = options_->SnapToGrid();
            options_->SetSnapToGrid(false);
        }
    }
    ~TSnapSuspender() {
        if (options_) options_->SetSnapToGrid(saved_);
    }
    TSnapSuspender(const TSnapSuspender&) = delete;
    TSnapSuspender& operator=(const TSnapSuspender&) = delete;

private:
    IDocumentOptions* options_;
    bool saved_ = false;
};

}  // namespace

TEdFormNode::TEdFormNode(TEdRawNode* parent, TedNV2Tree* tree) : TEdRawNode(parent, tree, ntForm) {}

TEdContentNode* TEdFormNode::GetContent() const {
    return static_cast<TEdContentNode*>(FirstChildOfKind(ntContent));
}

TEdParameterBlockNode* TEdFormNode::GetParameters() const {
    return static_cast<TEdParameterBlockNode*>(FirstChildOfKind(ntParameterBlock));
}

// Every field is applied even when an earlier one fails. The first failure derived from Exception
// is rethrown after the loop, while any other exception leaves at once.
void TEdFormNode::ApplyParameters() {
    if (!FPanel) return;  // nothing to apply to (see ApplyParameter)
    TEdParameterBlockNode* block = GetParameters();
    std::string s = block ? block->GetParameterString() : std::string();
    std::exception_ptr firstFailure;
    // The text split at "|" into fields and each at "=" into name and value
    // (up to a second "="), as SplitNameValuePairs does, without copies.
    const std::string_view text = s;
    // Using "<=" lets the last field, after the final "|", be read too. Start then jumps past the
    // text's size and the loop ends; empty fields, as in "a=1||b=2" or a trailing "|", are
    // skipped.
    for (size_t start = 0; start <= text.size();) {
        size_t bar = text.find('|', start);
        if (bar == std::string_view::npos) bar = text.size();
        const std::string_view field = text.substr(start, bar - start);
        start = bar + 1;
        if (field.empty()) continue;
        const size_t eq = field.find('=');
        std::string_view value;
        if (eq != std::string_view::npos) {
            const size_t eq2 = field.find('=', eq + 1);
            // The value stops at a second "=": "left=10=x" gives name "left" and value "10". A
            // field with no "=" keeps npos in eq, so the whole field becomes the name and the
            // value stays empty.
            value = field.substr(eq + 1, eq2 == std::string_view::npos ? std::string_view::npos : eq2 - eq - 1);
        }
        try {
            ApplyParameter(field.substr(0, eq), value);
        } catch (const Exception&) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
}

void TEdFormNode::ApplyParameter(std::string_view name, std::string_view value) {
    // Without a panel (a headless document) there is nothing to apply and
    // nothing to repair.
    if (!FPanel) return;
    const TDocumentContext& ctx = Context();
    TSnapSuspender snapOff(ctx.Options);
    // Without a desktop the geometry is default-constructed, and coordinates are placed from its
    // values.
    TDesktopGeometry desk = ctx.Desktop ? ctx.Desktop->Geometry() : TDesktopGeometry();
    TEdParameterBlockNode* block = GetParameters();
    auto writeBack = [&](const char* param, int v) {
        if (block) block->SetParameterValue(param, std::to_string(v));
    };
    // The name is compared ignoring case, without making an upper-case copy.
    auto is = [&name](std::string_view upper) { return SameTextAscii(name, upper); };
    int v = 0;
    TCoordinateKind kind = TCoordinateKind::Invalid;
    // After this call, kind tells each branch whether the value was unusable (Invalid), usable as
    // written, or Rounded. Only in the Rounded case is the parsed number written back to the
    // block.
    auto coordinate = [&] { kind = ParseCoordinate(value, v); };

    if (is("ALPHA")) {
        int alpha = 0;
        if (!TryStrToInt(value, alpha))
            throw EConvertError("'" + std::string(value) + "' is not a valid integer value for the alpha of form \"" +
                                FFormName + "\"");
        // The value is clamped into a byte: "300" gives 255 and "-5" gives 0; text that is not an
        // integer throws EConvertError naming the form.
        FPanel->SetAlpha(uint8_t(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha));
    } else if (is("COLOR")) {
        FPanel->SetColor(ctx.TextToColor(value));
    } else if (is("LEFT")) {
        coordinate();
        // For unusable text the panel goes to x 0 and the block's "left" becomes "0".
        if (kind == TCoordinateKind::Invalid) {
            FPanel->SetLeft(0);
            writeBack("left", 0);
        } else {
            FPanel->SetLeft(desk.Left + v);
            if (kind == TCoordinateKind::Rounded) writeBack("left", v);
        }
    } else if (is("RIGHT")) {
        coordinate();
        if (kind == TCoordinateKind::Invalid) {
            FPanel->SetLeft(0);
            writeBack("left", desk.Width - FPanel->Width());
        } else {
            // RIGHT counts from the desktop's right edge and uses the panel's current width. For
            // example, desktop left 0 and width 1920 with a 300-wide panel and right=20 give left
            // 1920 - 300 - 20 = 1600.
            FPanel->SetLeft(desk.Left + desk.Width - FPanel->Width() - v);
            if (kind == TCoordinateKind::Rounded) writeBack("right", v);
        }
    } else if (is("BOTTOM")) {
        coordinate();
        if (kind == TCoordinateKind::Invalid) {
            FPanel->SetTop(0);
            writeBack("top", desk.Height - FPanel->Height());
        } else {
            // BOTTOM mirrors RIGHT vertically: desktop top 0 and height 1080 with a 200-high panel
            // and bottom=40 give top 1080 - 200 - 40 = 840.
            FPanel->SetTop(desk.Top + desk.Height - FPanel->Height() - v);
            if (kind == TCoordinateKind::Rounded) writeBack("bottom", v);
        }
    } else if (is("TOP")) {
        coordinate();
        if (kind == TCoordinateKind::Invalid) {
            FPanel->SetTop(0);
            writeBack("top", 0);
        } else {
            FPanel->SetTop(desk.Top + v);
            if (kind == TCoordinateKind::Rounded) writeBack("top", v);
        }
    } else if (is("HEIGHT")) {
        coordinate();
        if (kind == TCoordinateKind::Invalid) {
            // Unusable sizes fall back to 100 high or 200 wide, and the fallback is stored in the
            // block.
            FPanel->SetHeight(100);
            writeBack("height", 100);
        } else {
            FPanel->SetHeight(v);
            if (kind == TCoordinateKind::Rounded) writeBack("height", v);
        }
    } else if (is("WIDTH")) {
        coordinate();
        if (kind == TCoordinateKind::Invalid) {
            FPanel->SetWidth(200);
            writeBack("width", 200);
        } else {
            FPanel->SetWidth(v);
            if (kind == TCoordinateKind::Rounded) writeBack("width", v);
        }
    } else if (is("SHOW")) {
        FPanel->SetVisible(SameTextAscii(value, "YES"));
    } else if (is("TRANSPARENT")) {
        FPanel->SetTransparent(SameTextAscii(value, "YES"));
    } else if (is("TRANSPARENTCOLOR")) {
        FPanel->SetTransparentColor(ctx.TextToColor(value));
    }
    // The panel is repainted after any name, including one that matched no branch.
    FPanel->Repaint();
}

void TEdFormNode::InitNewForm(int left, int top) {
    const TDocumentContext& ctx = Context();
    // The panel is registered first, so the ApplyParameters call at the end has something to apply
    // to.
    if (ctx.FormManager) FPanel = ctx.FormManager->Add(*this);
    auto* block = static_cast<TEdParameterBlockNode*>(AddChild(ntParameterBlock));
    AddChild(ntContent);
    // A coordinate of -1 means none was given and becomes 200; any other value, such as 35, is
    // kept as "35".
    auto given = [](int v) { return std::to_string(v == -1 ? 200 : v); };
    struct TRow {
        const char* Name;
        uint8_t EditorKind;
        const char* Allowed;
        std::string Value;
    };
    const TRow rows[] = {
        {"alpha", 4, "1|255", ctx.FormDefault("Alpha")},
        {"color", 2, "", ctx.FormDefault("Color")},
        {"left", 6, "", given(left)},
        {"height", 6, "", "200"},
        {"show", 1, "Yes|No", ctx.FormDefault("Show")},
        {"top", 6, "", given(top)},
        {"transparent", 1, "Yes|No", ctx.FormDefault("Transparent")},
        {"transparentcolor", 2, "", ctx.FormDefault("TransparentColor")},
        {"width", 6, "", "300"},
        {"windowmode", 1, "Normal|PinToDesktop|AlwaysOnTop", ctx.FormDefault("WindowMode")},
    };
    // Each row adds a parameter with its value, and the editor hints give the kind of editor and
    // the choices allowed, separated by "|".
    for (const TRow& r : rows) {
        TEdParameterNode* p = block->AddParameter(r.Name, r.Value);
        p->SetEditorHints(r.EditorKind, r.Allowed);
    }
    // Pushes all the new values onto the panel at once.
    ApplyParameters();
}

// A missing content child is created first, so the visual always has a container.
TEdVisualNode* TEdFormNode::AddVisual(const GUID& classId, int left, int top) {
    TEdRawNode* content = GetContent();
    if (!content) content = AddChild(ntContent);
    auto* visual = static_cast<TEdVisualNode*>(content->AddChild(ntVisual));
    try {
        visual->SetupSelf(classId, left, top);
    } catch (...) {
        try {
            visual->DeleteSelf();
        } catch (...) {
        }
        throw;
    }
    if (Context().Selection) Context().Selection->Select(*visual);
    return visual;
}

void TEdFormNode::ParametersChanged(TEdRawNode* /*child*/) { ApplyParameters(); }

// The name was read with the element.
void TEdFormNode::SetupSelf(TReadChildren& children) {
    // The panel is obtained before the children load, so parameters read with them can find it.
    if (Context().FormManager) FPanel = Context().FormManager->Add(*this);
    LoadChildren(children);
}

void TEdFormNode::DismantleSelf() {
    // The base class dismantles the children first. The panel is then unregistered and nulled, so
    // later apply calls return early.
    TEdRawNode::DismantleSelf();
    if (Context().FormManager) Context().FormManager->Delete(*this);
    FPanel = nullptr;
}

// Start and end tags share the writer's indent and end in CRLF; the name is escaped as an
// attribute value.
void TEdFormNode::WriteXML(TNmlWriter& w, bool placeholder) const {
    w.Out += w.Indent;
    w.Out += "<form name=\"";
    detail::AppendEscapedAttribute(w.Out, FFormName);
    w.Out += "\">";
    w.Out += kCrLf;
    WriteChildrenWithPlaceholder(w, placeholder);
    w.Out += w.Indent;
    w.Out += "</form>";
    w.Out += kCrLf;
}

}  // namespace nv
