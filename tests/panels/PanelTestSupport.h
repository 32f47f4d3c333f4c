// Helpers of the panel tests: a desktop picture whose pixels tell their
// position, and a headless document whose forms get panels of a registry.
#pragma once

#include <memory>
#include <string>

#include <nvdesigner/Select.hpp>
#include <nvdoc/Reader.h>
#include <nvoptions/Options.hpp>
#include <nvpanels/FormMgr.hpp>
#include <nvpanels/PanelSelection.hpp>

namespace paneltest {

// Every pixel of the picture is distinct: 0xFF, then x and y mixed in.
inline uint32_t PatternPixel(int32_t x, int32_t y) {
    // x goes to bits 12 to 23 and y to bits 0 to 11, so pixels differ for coordinates below 4096;
    // (3, 5) gives 0xFF003005.
    return 0xFF000000u | (uint32_t(x) & 0xFFF) << 12 | (uint32_t(y) & 0xFFF);
}

// A backdrop whose geometry is its origin plus its picture's size, so right and bottom offsets
// measure from origin + 800 and origin + 600 in the surface.
class PatternBackdrop final : public nv::IBackdrop {
public:
    PatternBackdrop(int32_t width, int32_t height, int32_t left = 0, int32_t top = 0)
        : picture_(width, height), left_(left), top_(top) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) picture_.At(x, y) = PatternPixel(x, y);
    }
    nv::TDesktopGeometry Geometry() const override { return {left_, top_, picture_.Width, picture_.Height}; }
    const nv::TPixelBuffer& Picture() const override { return picture_; }

private:
    nv::TPixelBuffer picture_;
    int32_t left_, top_;
};

// Forwards the document's option calls to one shared TOptions, so a snap setting changed while
// reading shows up in options.Visual.SnapToGrid.
class Options final : public nv::IDocumentOptions {
public:
    explicit Options(nv::TOptions& o) : o_(o) {}
    std::string NMLIndent() const override { return o_.Files.NMLIndent; }
    bool SnapToGrid() const override { return o_.Visual.SnapToGrid; }
    void SetSnapToGrid(bool snap) override { o_.Visual.SnapToGrid = snap; }

private:
    nv::TOptions& o_;
};

// Forms on a design surface without plug-ins.
struct Surface {
    // The environment points to members declared before forms, so they exist when the registry is
    // built; the context then gives the reader that registry, backdrop, options and selection.
    explicit Surface(int32_t deskLeft = 0, int32_t deskTop = 0) : backdrop(800, 600, deskLeft, deskTop) {
        nv::TPanelEnvironment env;
        env.Options = &options;
        env.Backdrop = &backdrop;
        env.Selection = &selection;
        forms = std::make_unique<nv::TedFormMgr>(env);
        nv::ConnectPanelsToSelection(selection);
        context.FormManager = forms.get();
        context.Desktop = &backdrop;
        context.Options = &documentOptions;
        context.Selection = &selection;
    }
    // The selection's select and deselect handlers are emptied first, then the tree is destroyed
    // while the registry, selection and backdrop it uses are still alive.
    ~Surface() {
        selection.SetOnSelect({});
        selection.SetOnDeselect({});
        tree.reset();
    }
    // Each Read replaces the previous tree; forms read through the context get their panels from
    // the registry.
    void Read(const std::string& nml) { tree = nv::ReadDocumentText(nml, context); }
    // The index-th child of the display node, cast to a form with no range or type check.
    nv::TEdFormNode& Form(int index = 0) const {
        nv::TEdRawNode* display = tree->GetDisplayNode();
        return *static_cast<nv::TEdFormNode*>(display->GetChild(index));
    }
    // Dereferences FormPanelOf without a null check, so the form must have a panel.
    nv::TFormPanel& Panel(int index = 0) const { return *nv::FormPanelOf(&Form(index)); }
    std::string Param(const std::string& name, int index = 0) const {
        nv::TEdParameterNode* p = Form(index).GetParameters()->FindParameter(name);
        return p ? p->FValue : "<none>";
    }

    // Declaration order is construction order: options, backdrop and selection precede
    // documentOptions, forms and context, which refer to them; tree comes last.
    nv::TOptions options;
    PatternBackdrop backdrop;
    nv::TSelect selection;
    Options documentOptions{options};
    std::unique_ptr<nv::TedFormMgr> forms;
    nv::TDocumentContext context;
    std::unique_ptr<nv::TedNV2Tree> tree;
};

// A form with the given parameters (as XML elements) in a layout.
inline std::string Layout(const std::string& params, const std::string& params2 = std::string()) {
    // Form "a" is always written; form "b" only when params2 is not empty, so one argument gives a
    // single form.
    std::string s = "<nml version=\"1.4\"><display><form name=\"a\"><parameters>" + params +
                    "</parameters><content/></form>";
    if (!params2.empty()) s += "<form name=\"b\"><parameters>" + params2 + "</parameters><content/></form>";
    return s + "</display></nml>";
}

}  // namespace paneltest
