// The monitor program's main window as visual plug-ins see it through host
// commands. The editor keeps it hidden: it stores the tray tooltip and
// accepts the form commands without effect. The user interface may show it.
#pragma once

#include <functional>
#include <string>

namespace nv {

class TNV2MainForm {
public:
    static constexpr const char* FormName = "NV2MainForm";
    static constexpr int Width = 870;
    static constexpr int Height = 640;
    static constexpr const char* TrayName = "tray";

    const std::string& TrayText() const { return FTrayText; }
    // The hint of the "tray" edit: the tooltip of the host's tray presence.
    const std::string& TrayHint() const { return FTrayHint; }
    void SetTrayHint(const std::string& hint) {
        FTrayHint = hint;
        if (OnTrayHintChanged) OnTrayHintChanged(FTrayHint);
    }

    // SHOW_FORM, HIDE_FORM and TOGGLE_FORM. The editor has no layout forms
    // to show, so this only keeps the request for whoever wants to see it.
    void ShowPluginForm(const std::string& formName, bool show, bool toggle) {
        FLastFormRequest = {formName, show, toggle};
    }
    struct TFormRequest {
        std::string FormName;
        bool Show = false;
        bool Toggle = false;
    };
    const TFormRequest& LastFormRequest() const { return FLastFormRequest; }

    // Told when a plug-in changes the tray tooltip (optional).
    std::function<void(const std::string&)> OnTrayHintChanged;

private:
    std::string FTrayText = "tray";
    std::string FTrayHint;
    TFormRequest FLastFormRequest;
};

}  // namespace nv
