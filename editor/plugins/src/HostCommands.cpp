/*
 * Handles one text command sent by a visual plug-in and returns true in every case. The text is
 * matched without regard to case, either against "REPAINT" as a whole or against keyword prefixes.
 * Commands that need the owner or the host are skipped when those are absent. `sendback` is
 * cleared first, so only a SENDBACK: command gives a non-empty reply.
 */
#include "nvplugins/HostMainForm.h"
#include "nvplugins/VisObject.h"

namespace nv {

namespace {

// True when `text` starts with `keyword` (upper-case), ignoring case.
bool HasKeyword(const std::string& text, std::string_view keyword) {
    return text.size() >= keyword.size() && SameTextAscii(std::string_view(text).substr(0, keyword.size()), keyword);
}

// Callers must check HasKeyword first. For example, "SHOW_FORM:Log" with keyword "SHOW_FORM:"
// gives "Log", and the remainder keeps its original case.
std::string After(const std::string& text, std::string_view keyword) { return text.substr(keyword.size()); }

}  // namespace

bool ExecuteHostCommand(TVISObject* instance, const std::string& text, std::string& sendback) {
    sendback.clear();
    TNV2MainForm* host = instance ? instance->Host() : nullptr;
    if (SameTextAscii(text, "REPAINT")) {
        if (instance && instance->Owner()) instance->Owner()->Repaint();
    }
    if (HasKeyword(text, "SENDBACK:")) sendback = After(text, "SENDBACK:");
    if (HasKeyword(text, "SET_TOOLTIP:")) {
        if (host) host->SetTrayHint(After(text, "SET_TOOLTIP:"));
    }
    if (HasKeyword(text, "SHOW_FORM:")) {
        if (host) host->ShowPluginForm(After(text, "SHOW_FORM:"), true, false);
    }
    if (HasKeyword(text, "HIDE_FORM:")) {
        if (host) host->ShowPluginForm(After(text, "HIDE_FORM:"), false, false);
    }
    if (HasKeyword(text, "TOGGLE_FORM:")) {
        if (host) host->ShowPluginForm(After(text, "TOGGLE_FORM:"), false, true);
    }
    return true;
}

}  // namespace nv
