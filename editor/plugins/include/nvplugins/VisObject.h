// One live instance of a visual plug-in, drawing one visual object into a
// host window, and the interpreter of the host commands version-4 plug-ins
// send back.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nv2/NV2PlugInTypes.h>

#include "VisInterface.h"

namespace nv {

class TNV2MainForm;

// The host object whose control a REPAINT command repaints. Repaint may paint
// at once: commands the instance returns while its own command is being
// carried out are not carried out again, so a plug-in answering every Paint
// with REPAINT cannot recurse without end.
class IVisOwner {
public:
    virtual void Repaint() = 0;

protected:
    ~IVisOwner() = default;
};

class TVISObject {
public:
    // Longest SENDBACK exchange: a plug-in that keeps answering SENDBACK is
    // stopped after this many APICallBack rounds.
    static constexpr int MaxCallBackRounds = 64;
    static constexpr int EventFlagCount = 11;

    // Takes the window's device context, negotiates the interface, then
    // GetName, Init (DC) and, for versions 3 and 4, NotifyOnEvent. EDllError
    // naming the step, EComError when the object cannot be created. `owner`
    // and `host` may be null: a REPAINT or a tray/form command then does nothing.
    TVISObject(const GUID& guid, IVisOwner* owner, HWND window, TNV2MainForm* host = nullptr);
    // The stand-in for a visual plug-in that is not installed: an instance
    // that takes every call and draws nothing, named after the missing
    // plug-in, with an all-zero GUID.
    static std::unique_ptr<TVISObject> Placeholder(const std::string& pluginName, HWND window);
    // Releases the device context, sends Terminate ignoring any error, releases.
    ~TVISObject();
    TVISObject(const TVISObject&) = delete;
    TVISObject& operator=(const TVISObject&) = delete;

    // Each stores its value, then sends the rectangle with SetDimensions.
    void SetLeft(int32_t value);
    void SetTop(int32_t value);
    void SetWidth(uint16_t value);
    void SetHeight(uint16_t value);
    // Releases the device context of the old window, takes the new window's
    // and sends it with SetDC.
    void SetWindow(HWND window);
    void SetConfigString(const std::string& config);
    // Stores and sends the result, carries out a returned command, then paints.
    void SetResult(const TResult& result);
    // Asks the plug-in to draw; does nothing while the instance is inactive.
    void Paint();
    // The SENDBACK exchange (version 4 only): APICallBack with `text`, carry
    // out the reply's commands, repeat with the reply's SENDBACK text.
    void RunCallBackLoop(std::string text);

    int32_t Left() const { return FLeft; }
    int32_t Top() const { return FTop; }
    uint16_t Width() const { return FWidth; }
    uint16_t Height() const { return FHeight; }
    HDC DC() const { return FDC; }
    const std::string& ConfigString() const { return FConfigString; }
    const std::string& Name() const { return FName; }
    const GUID& Guid() const { return FGuid; }
    const TResult& Result() const { return FResult; }
    IVisOwner* Owner() const { return FOwner; }
    TNV2MainForm* Host() const { return FHost; }
    HWND Window() const { return FWindow; }
    // False after any failed call, true again once a configuration is taken;
    // an inactive instance is not painted.
    bool Active() const { return FActive; }
    uint8_t InterfaceVersion() const { return FInterface.Version(); }
    const std::array<bool, EventFlagCount>& EventFlags() const { return FEventFlags; }
    const TVisInterface& Interface() const { return FInterface; }
    bool IsPlaceholder() const { return FPlaceholder; }

private:
    struct TPlaceholderTag {};
    TVISObject(TPlaceholderTag, const std::string& pluginName, HWND window);
    // Takes the window's device context and starts the plug-in object that
    // `negotiate` answers: GetName, Init and, for versions 3 and 4,
    // NotifyOnEvent.
    void Start(const std::function<TVisInterface()>& negotiate);
    void SendDimensions();
    // Marks the instance inactive and raises "<message><name>".
    [[noreturn]] void Fail(const std::string& message);
    void ProcessCommand(const std::string& command);
    std::string LastErrorText() const;
    void ReleaseDC();

    int32_t FLeft = 0;
    int32_t FTop = 0;
    uint16_t FWidth = 0;
    uint16_t FHeight = 0;
    HDC FDC = 0;
    std::string FConfigString;
    std::string FName;
    GUID FGuid{};
    TResult FResult;
    IVisOwner* FOwner;
    TNV2MainForm* FHost;
    HWND FWindow;
    bool FActive = false;
    bool FInCommand = false;  // a returned command is being carried out
    bool FPlaceholder = false;
    std::array<bool, EventFlagCount> FEventFlags{};
    TVisInterface FInterface;
};

// Carries out every command form the text matches (REPAINT, SENDBACK:,
// SET_TOOLTIP:, SHOW_FORM:, HIDE_FORM:, TOGGLE_FORM:; keywords ignore case);
// `sendback` receives the text of a SENDBACK command, else empty. Unknown
// texts are ignored. Always true.
bool ExecuteHostCommand(TVISObject* instance, const std::string& text, std::string& sendback);

}  // namespace nv
