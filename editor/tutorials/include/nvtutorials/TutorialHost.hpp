// What the tutorial runner needs of the windows. The user interface
// implements it; tests fake it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace nv {

// A component of the editor's windows as the host knows it; 0 is none. The
// host keeps the mapping and answers for a component that has gone as for none.
using TComponentId = std::uint64_t;
inline constexpr TComponentId NoComponent = 0;

enum class TTutorialMessageKind { Message, Information, Warning, Error };

class ITutorialHost {
public:
    virtual ~ITutorialHost() = default;

    virtual void ShowTutorialMessage(TTutorialMessageKind kind, const std::string& text) = 0;

    // Looks a plug-in up by name ignoring case and loads it if it is installed
    // but not loaded; false when it is not available.
    virtual bool RequireGeneralPlugin(const std::string& name) = 0;
    virtual bool RequireVisualPlugin(const std::string& name) = 0;

    // The Help menu's "Extended hints" state.
    virtual bool ExtendedHints() const = 0;
    virtual void SetExtendedHints(bool on) = 0;

    // A component path ("veMain.actionSave"), or the n-th form panel of the
    // design surface counted from 0; NoComponent when there is none.
    virtual TComponentId FindComponent(const std::string& path) = 0;
    virtual TComponentId FormPanel(int index) = 0;
    virtual std::string ComponentName(TComponentId component) = 0;
    virtual std::string ComponentClassName(TComponentId component) = 0;
    // True for a visual control (one that can be enabled, shown or clicked).
    virtual bool IsControl(TComponentId component) = 0;

    // Control commands; called only with a control.
    virtual void SetControlEnabled(TComponentId control, bool enabled) = 0;
    virtual void HideControl(TComponentId control) = 0;
    virtual void ShowControl(TComponentId control) = 0;  // shows, raises and repaints
    virtual void ClickControl(TComponentId control) = 0; // left button down and up at (0, 0)
    virtual void SetControlHint(TComponentId control, const std::string& hint) = 0;

    virtual void SetPalettePage(int page) = 0;

    // Shows the tutorial hint beside the control, or at the top-left corner of
    // the screen for NoComponent, with no timeout. Whenever it hides, the host
    // calls TTutorialList::HintClosed until EndHint.
    virtual void ShowHint(TComponentId control, const std::string& caption, const std::string& description) = 0;
    virtual void EndHint() = 0;

    // A one-shot timer that calls TTutorialList::PauseElapsed; CancelPause
    // stops it if it has not fired.
    virtual void StartPause(int milliseconds) = 0;
    virtual void CancelPause() = 0;

    // A nested event loop: processes the user's events until done() is true.
    virtual void ProcessEventsUntil(const std::function<bool()>& done) = 0;
    // Processes the events already waiting, then returns.
    virtual void ProcessPendingEvents() = 0;
};

}  // namespace nv
