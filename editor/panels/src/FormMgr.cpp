/*
 * Keeps one form panel per form node. Add builds the panel, which draws its z-order from the
 * manager, and gives it a view when the environment has a view factory. Delete takes the panel out
 * of the registry and destroys it. Lookup by index or node, paint order and send-to-back all work
 * on the same slots.
 */
#include "nvpanels/FormMgr.hpp"

#include <algorithm>

#include <nvoptions/Options.hpp>

#include "StackOrder.h"

namespace nv {

TOptions& TPanelEnvironment::EffectiveOptions() const { return Options ? *Options : nv::Options(); }

TDesktopGeometry TPanelEnvironment::DesktopGeometry() const {
    return Backdrop ? Backdrop->Geometry() : TDesktopGeometry();
}

TedFormMgr::TedFormMgr(const TPanelEnvironment& environment) : environment_(environment) {}

// Panels are destroyed here, while the manager they refer to as owner is still whole.
TedFormMgr::~TedFormMgr() { slots_.Clear(); }

TFormPanel* TedFormMgr::Add(TEdFormNode& node) {
    TFormPanel* result = slots_.Put(std::make_unique<TFormPanel>(*this, node), node);
    if (environment_.Views) result->AttachView(environment_.Views->CreateFormView(*result));
    return result;
}

void TedFormMgr::Delete(TEdFormNode& node) {
    // An unknown node yields no panel, so nothing is destroyed and OnPanelDeleted does not fire.
    std::unique_ptr<TFormPanel> panel = slots_.Take(node);
    if (!panel) return;
    panel.reset();
    if (OnPanelDeleted) OnPanelDeleted();
}

TFormPanel* TedFormMgr::Items(int index) const {
    // An index outside 0..Count()-1 gives nullptr instead of reading past the slots.
    if (index < 0 || index >= Count()) return nullptr;
    return slots_.Items()[size_t(index)].get();
}

TFormPanel* TedFormMgr::Find(const TEdFormNode& node) const { return slots_.Find(node); }

std::vector<TFormPanel*> TedFormMgr::PaintOrder() const { return detail::StackFromBottom(slots_.Items()); }

void TedFormMgr::SendToBack(TFormPanel& panel) {
    // Every other panel keeps its relative order, and nextZ_ is bumped so the next panel brought
    // forward still lands on top.
    detail::PutAtBottom(slots_.Items(), panel, nextZ_);
}

void TedFormMgr::RepaintAll() {
    for (const auto& p : slots_.Items()) {
        if (!p) continue;
        p->Invalidate();
        for (int i = 0; i < p->VisualPanels().Count(); ++i)
            if (TVisualPanel* v = p->VisualPanels().Items(i)) v->Invalidate();
    }
}

}  // namespace nv
