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

std::vector<TFormPanel*> TedFormMgr::PaintOrder() const { return detail::StackFromBottom(items_); }

void TedFormMgr::SendToBack(TFormPanel& panel) {
    detail::PutAtBottom(items_, panel, nextZ_);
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
