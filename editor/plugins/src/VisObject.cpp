/*
 * Wraps one visual plug-in for the editor. Construction negotiates the interface, or builds the
 * do-nothing object for a plug-in that is not installed. It then takes the window's device
 * context, reads the name, runs Init and, from version 3, reads the event mask. Setters store
 * geometry, window, configuration and result, then forward them; a non-S_OK answer clears FActive
 * and throws EDllError naming the plug-in. Version-4 plug-ins may return command text from
 * SetResult and Paint, which is executed and whose sendback is exchanged through APICallBack until
 * empty.
 */
#include "nvplugins/VisObject.h"

#include <nvplatform/gdi.h>

#include "PlaceholderVisPlug.h"
#include "PlugInCall.h"

namespace nv {

using detail::OutText;

TVISObject::TVISObject(const GUID& guid, IVisOwner* owner, HWND window, TNV2MainForm* host)
    : FGuid(guid), FOwner(owner), FHost(host), FWindow(window) {
    // The lambda captures `guid` by reference, which holds because Start calls it before
    // returning.
    Start([&] { return TVisInterface::Negotiate(guid); });
}

TVISObject::TVISObject(TPlaceholderTag, const std::string& pluginName, HWND window)
    : FOwner(nullptr), FHost(nullptr), FWindow(window), FPlaceholder(true) {
    Start([&] { return TVisInterface(detail::MakePlaceholderVisPlug(pluginName)); });
}

std::unique_ptr<TVISObject> TVISObject::Placeholder(const std::string& pluginName, HWND window) {
    return std::unique_ptr<TVISObject>(new TVISObject(TPlaceholderTag{}, pluginName, window));
}

void TVISObject::Start(const std::function<TVisInterface()>& negotiate) {
    // The device context is taken before negotiating so the catch below can release it whatever
    // step fails.
    FDC = FWindow ? GetDC(FWindow) : 0;
    try {
        FInterface = negotiate();
        OutText name;
        if (FInterface.Invoke([&](auto& p) { return p.GetName(&name); }) != S_OK)
            throw EDllError("Failed To Return Plugin Name");
        FName = name.Copy();
        // Only E_FAIL from Init counts as failure; other codes are accepted.
        if (FInterface.Invoke([&](auto& p) { return p.Init(FDC); }) == E_FAIL)
            throw EDllError("Failed to run init procedure properly");
        if (FInterface.Version() >= 3) {
            int32_t mask = 0;
            HRESULT hr = FInterface.Invoke([&](auto& p) -> HRESULT {
                // This is a compile-time test. A plug-in reporting version 3 or more whose
                // interface lacks NotifyOnEvent is treated as failing.
                if constexpr (HasNotifyOnEvent<decltype(p)>)
                    return p.NotifyOnEvent(&mask);
                else
                    return E_FAIL;
            });
            if (hr != S_OK) throw EDllError("NotifyOnEvent Routine failed");
            FEventFlags.fill(false);
            // Bit n of the mask sets flag n; for example, mask 5 sets flags 0 and 2.
            for (int bit = 0; bit < EventFlagCount; ++bit) FEventFlags[static_cast<size_t>(bit)] = (mask >> bit) & 1;
        }
        FActive = true;
    } catch (...) {
        // Terminate runs even when Init failed. The destructor never runs for a constructor that
        // throws, so cleanup must happen here before rethrowing.
        FInterface.Invoke([](auto& p) { return p.Terminate(); });
        ReleaseDC();
        throw;
    }
}

TVISObject::~TVISObject() {
    ReleaseDC();
    FInterface.Invoke([](auto& p) { return p.Terminate(); });
}

// Zeroing FDC makes repeated calls release the context only once.
void TVISObject::ReleaseDC() {
    if (FDC) ::ReleaseDC(FWindow, FDC);
    FDC = 0;
}

std::string TVISObject::LastErrorText() const {
    OutText message;
    if (FInterface.Invoke([&](auto& p) { return p.GetLastError(&message); }) != S_OK) return {};
    return message.Copy();
}

void TVISObject::Fail(const std::string& message) {
    FActive = false;
    // The messages passed in end with "for " so the plug-in name completes them.
    throw EDllError(message + FName);
}

void TVISObject::SendDimensions() {
    if (FInterface.Invoke([&](auto& p) { return p.SetDimensions(FLeft, FTop, FWidth, FHeight); }) != S_OK)
        Fail("Unable to set Drawing dimensions for ");
}

void TVISObject::SetLeft(int32_t value) {
    FLeft = value;
    SendDimensions();
}

void TVISObject::SetTop(int32_t value) {
    FTop = value;
    SendDimensions();
}

// Each geometry setter sends all four values, so SetDimensions always receives the current full
// rectangle.
void TVISObject::SetWidth(uint16_t value) {
    FWidth = value;
    SendDimensions();
}

void TVISObject::SetHeight(uint16_t value) {
    FHeight = value;
    SendDimensions();
}

void TVISObject::SetWindow(HWND window) {
    // The old context is released before the new one is taken. A null window sends a zero context
    // to the plug-in.
    ReleaseDC();
    FWindow = window;
    FDC = window ? GetDC(window) : 0;
    if (FInterface.Invoke([&](auto& p) { return p.SetDC(FDC); }) != S_OK) Fail("Unable to set new DC for ");
}

void TVISObject::SetConfigString(const std::string& config) {
    FConfigString = config;
    if (FInterface.Invoke([&](auto& p) { return p.SetConfigString(FConfigString.c_str()); }) != S_OK)
        Fail("Unable to set config string for ");
    // A configuration the plug-in took gives it another chance to paint: a
    // value it failed on (a graph's Max of 0) must not leave it blank once
    // the value is fixed.
    FActive = true;
}

void TVISObject::SetResult(const TResult& result) {
    FResult = result;
    // Preset to empty text so a plug-in that leaves the out-parameter alone yields no command.
    OutText command("");
    HRESULT hr = FInterface.Invoke([&](auto& p) {
        if constexpr (IsVisPlug4<decltype(p)>)
            return p.SetResult(FResult.Kind, FResult.StrValue.c_str(), FResult.NumValue, &command);
        else
            return p.SetResult(FResult.Kind, FResult.StrValue.c_str(), FResult.NumValue);
    });
    if (hr != S_OK) Fail("Unable to set result for ");
    ProcessCommand(command.Copy());
    // This repaint does nothing while the object is inactive.
    Paint();
}

void TVISObject::Paint() {
    if (!FActive) return;
    OutText command("");
    HRESULT hr = FInterface.Invoke([&](auto& p) {
        if constexpr (IsVisPlug4<decltype(p)>)
            return p.Paint(&command);
        else
            return p.Paint();
    });
    // Only E_FAIL disables the object. Other failure codes still let any returned command be
    // processed.
    if (hr == E_FAIL) {
        FActive = false;
        throw EDllError("Unable to perform redraw for " + FName + "\r\n\r\nLast Error:\r\n" + LastErrorText());
    }
    ProcessCommand(command.Copy());
}

void TVISObject::ProcessCommand(const std::string& command) {
    // FInCommand stops re-entry: a command whose execution leads back into SetResult or Paint does
    // not start a nested exchange.
    if (command.empty() || FInterface.Version() != 4 || FInCommand) return;
    // The guard clears the flag even when the command or the exchange throws.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(FInCommand);
    std::string sendback;
    ExecuteHostCommand(this, command, sendback);
    RunCallBackLoop(std::move(sendback));
}

void TVISObject::RunCallBackLoop(std::string text) {
    // V4 is null below version 4, and then there is no exchange.
    INV2VisPlug4* plugin = FInterface.V4();
    if (!plugin) return;
    int rounds = 0;
    while (!text.empty()) {
        // Bounds the exchange. For example, with a limit of 3, a plug-in that keeps replying makes
        // the fourth round throw.
        if (++rounds > MaxCallBackRounds)
            throw EDllError("The SENDBACK exchange of " + FName + " did not end after " +
                            std::to_string(MaxCallBackRounds) + " rounds");
        OutText reply("");
        if (detail::Guarded([&] { return plugin->APICallBack(text.c_str(), &reply); }) != S_OK)
            throw EDllError("Failed to run APICallBack properly");
        // ExecuteHostCommand writes the next sendback into `text`; an empty one ends the loop.
        ExecuteHostCommand(this, reply.Copy(), text);
    }
}

}  // namespace nv
