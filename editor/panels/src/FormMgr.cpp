#include "nvpanels/FormMgr.hpp"

#include <algorithm>

#include <nvoptions/Options.hpp>

namespace nv {

TOptions& TPanelEnvironment::EffectiveOptions() const { return Options ? *Options : nv::Options(); }

TDesktopGeometry TPanelEnvironment::DesktopGeometry() const {
    return Backdrop ? Backdrop->Geometry() : TDesktopGeometry();
}

TedFormMgr::TedFormMgr(const TPanelEnvironment& environment) : environment_(environment) {}

TedFormMgr::~TedFormMgr() {
    while (!items_.empty()) items_.pop_back();
}

TFormPanel* TedFormMgr::Add(TEdFormNode& node) {
    auto panel = std::make_unique<TFormPanel>(*this, node);
    TFormPanel* result = panel.get();
    auto slot = std::find(items_.rbegin(), items_.rend(), nullptr);
    if (slot != items_.rend())
        *slot = std::move(panel);
    else
        items_.push_back(std::move(panel));
    if (environment_.Views) result->AttachView(environment_.Views->CreateFormView(*result));
    return result;
}

void TedFormMgr::Delete(TEdFormNode& node) {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (*it && &(*it)->Node() == &node) {
            it->reset();
            if (OnPanelDeleted) OnPanelDeleted();
            return;
        }
    }
}

TFormPanel* TedFormMgr::Items(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[size_t(index)].get();
}

TFormPanel* TedFormMgr::Find(const TEdFormNode& node) const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (*it && &(*it)->Node() == &node) return it->get();
    return nullptr;
}

std::vector<TFormPanel*> TedFormMgr::PaintOrder() const {
    std::vector<TFormPanel*> panels;
    for (const auto& p : items_)
        if (p) panels.push_back(p.get());
    std::sort(panels.begin(), panels.end(),
              [](const TFormPanel* a, const TFormPanel* b) { return a->ZOrder() < b->ZOrder(); });
    return panels;
}

void TedFormMgr::SendToBack(TFormPanel& panel) {
    uint64_t lowest = panel.ZOrder();
    for (const auto& p : items_)
        if (p) lowest = std::min(lowest, p->ZOrder());
    // Everything moves up one place to make room at the bottom.
    for (const auto& p : items_)
        if (p) p->SetZOrder(p->ZOrder() + 1);
    panel.SetZOrder(lowest);
    ++nextZ_;
}

void TedFormMgr::RepaintAll() {
    for (const auto& p : items_) {
        if (!p) continue;
        p->Invalidate();
        for (int i = 0; i < p->VisualPanels().Count(); ++i)
            if (TVisualPanel* v = p->VisualPanels().Items(i)) v->Invalidate();
    }
}

}  // namespace nv
