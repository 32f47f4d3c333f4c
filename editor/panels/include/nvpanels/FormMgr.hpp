// `TedFormMgr`: the registry of the form panels of the design surface. Form
// nodes ask it for their panel when they are read or created and hand the
// panel back when they are dismantled; empty slots are reused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <nvdoc/Services.h>

#include "nvpanels/FormPanel.hpp"
#include "nvpanels/PanelEnvironment.hpp"
#include "nvpanels/PanelSlots.hpp"

namespace nv {

class TedFormMgr final : public IFormPanelRegistry {
public:
    explicit TedFormMgr(const TPanelEnvironment& environment = TPanelEnvironment());
    ~TedFormMgr() override;
    TedFormMgr(const TedFormMgr&) = delete;
    TedFormMgr& operator=(const TedFormMgr&) = delete;

    // Creates the panel of a form node (hidden) in the last empty slot, or a
    // new slot at the end, then its view.
    TFormPanel* Add(TEdFormNode& node) override;
    // Frees the panel showing the node (the last such slot) and empties the
    // slot; a node without a panel is ignored.
    void Delete(TEdFormNode& node) override;

    // Slots; a slot may be empty (null).
    int Count() const { return int(slots_.Items().size()); }
    TFormPanel* Items(int index) const;
    TFormPanel* Find(const TEdFormNode& node) const;
    // The panels from the bottom to the top of the stack.
    std::vector<TFormPanel*> PaintOrder() const;

    // The environment may be changed while no panel exists or between
    // events (for example when the views arrive).
    TPanelEnvironment& Environment() { return environment_; }
    const TPanelEnvironment& Environment() const { return environment_; }

    // Every panel paints again (after a grid option or the desktop changed).
    void RepaintAll();
    // Told after a panel was deleted, so the design surface repaints at once.
    std::function<void()> OnPanelDeleted;

    // The next place on top of the stack.
    uint64_t NextZOrder() { return nextZ_++; }
    // Gives the panel the lowest place of the stack (the others keep their order).
    void SendToBack(TFormPanel& panel);

private:
    TPanelEnvironment environment_;
    detail::TPanelSlots<TFormPanel, TEdFormNode> slots_;
    uint64_t nextZ_ = 1;
};

}  // namespace nv
