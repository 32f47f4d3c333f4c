// The tutorial runner's view of the editor's windows: components found by
// "window.component", the bubble through the hint window, pauses on a timer
// and waits in nested event loops.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <map>

#include <nvtutorials/TutorialHost.hpp>

class QTimer;

namespace nv {
class TTutorialList;
}

namespace nvui {

class TEditorWindows;

class TQtTutorialHost final : public QObject, public nv::ITutorialHost {
public:
    explicit TQtTutorialHost(TEditorWindows& windows, QObject* parent = nullptr);
    ~TQtTutorialHost() override;

    // The runner told of closed hints and elapsed pauses; set once.
    void SetRunner(nv::TTutorialList* runner) { runner_ = runner; }
    // While on, a control's tool tip gives its component path instead.
    void SetObjectTracer(bool on);

    // The window named like the first part, ignoring case, then the
    // component of that name anywhere inside it; null when either is missing.
    QObject* Resolve(const QString& path) const;
    QObject* Component(nv::TComponentId id) const;

    void ShowTutorialMessage(nv::TTutorialMessageKind kind, const std::string& text) override;
    bool RequireGeneralPlugin(const std::string& name) override;
    bool RequireVisualPlugin(const std::string& name) override;
    bool ExtendedHints() const override;
    void SetExtendedHints(bool on) override;
    nv::TComponentId FindComponent(const std::string& path) override;
    nv::TComponentId FormPanel(int index) override;
    std::string ComponentName(nv::TComponentId component) override;
    std::string ComponentClassName(nv::TComponentId component) override;
    bool IsControl(nv::TComponentId component) override;
    void SetControlEnabled(nv::TComponentId control, bool enabled) override;
    void HideControl(nv::TComponentId control) override;
    void ShowControl(nv::TComponentId control) override;
    void ClickControl(nv::TComponentId control) override;
    void SetControlHint(nv::TComponentId control, const std::string& hint) override;
    void SetPalettePage(int page) override;
    void ShowHint(nv::TComponentId control, const std::string& caption, const std::string& description) override;
    void EndHint() override;
    void StartPause(int milliseconds) override;
    void CancelPause() override;
    void ProcessEventsUntil(const std::function<bool()>& done) override;
    void ProcessPendingEvents() override;

protected:
    // Escape while the bubble is up ends the run; the object tracer's tips.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    nv::TComponentId IdOf(QObject* component);

    TEditorWindows& windows_;
    nv::TTutorialList* runner_ = nullptr;
    std::map<nv::TComponentId, QPointer<QObject>> components_;
    nv::TComponentId nextId_ = 1;
    QTimer* pause_ = nullptr;
    bool hintUp_ = false;
    bool tracer_ = false;
};

}  // namespace nvui
