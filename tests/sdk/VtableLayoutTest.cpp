// The binary contract of the plug-in interfaces: every method sits in the
// vtable slot the contract gives it, nothing else is in the vtable, and the
// interface identifiers are the published ones. A plug-in built with another
// compiler lays its objects out by the same contract, so these checks pin the
// headers to it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <nv2/NV2AutoUpdateInterface.h>
#include <nv2/NV2EditorSupportInterface.h>
#include <nv2/NV2GenInterface.h>
#include <nv2/NV2NMLXInterface.h>
#include <nv2/NV2VISInterface.h>
#include <nvplatform/ComPtr.hpp>

namespace {

// Vtable slot of a virtual member function from its pointer-to-member
// representation in the Itanium C++ ABI; -1 when the function is not virtual.
template <typename Class, typename Fn>
long slotOf(Fn Class::*method) {
    // Itanium lays out a pointer to member function as two words: a code pointer or vtable offset,
    // then a this-adjustment.
    struct Representation {
        uintptr_t ptr;
        ptrdiff_t adj;
    } rep;
    // If the pointer is not exactly two words, this decoding does not apply, so the build stops
    // here instead of reading wrong numbers.
    static_assert(sizeof(method) == sizeof(Representation));
    std::memcpy(&rep, &method, sizeof rep);
#if defined(__arm__) || defined(__aarch64__)
    // On ARM the virtual flag lives in the low bit of adj, since Thumb code addresses may be odd,
    // and ptr holds the plain byte offset into the vtable.
    if (!(rep.adj & 1)) return -1;
    return static_cast<long>(rep.ptr / sizeof(void*));
#else
    // Elsewhere a virtual member stores 1 plus its byte offset, so an odd ptr means virtual. Slot
    // 3 on a 64-bit build is 1 + 24 = 25, and (25 - 1) / 8 gives 3.
    if (!(rep.ptr & 1)) return -1;
    return static_cast<long>((rep.ptr - 1) / sizeof(void*));
#endif
}

// A class adding one virtual function after I: its slot is I's slot count,
// so an extra virtual in I (a destructor, a stray method) shows up here.
template <typename I>
struct After : I {
    virtual void firstSlotAfter() {}
};
template <typename I>
long slotCount() {
    // For an interface with IUnknown's three slots and 17 own methods, this returns 20.
    return slotOf(&After<I>::firstSlotAfter);
}

// Layout facts that hold for every interface of the contract.
template <typename I>
constexpr bool isPlainInterface() {
    // Together these facts mean the object is only a vtable pointer: it derives from IUnknown, is
    // abstract, has no virtual destructor and is exactly one pointer in size.
    return std::is_base_of_v<IUnknown, I> && std::is_polymorphic_v<I> && std::is_abstract_v<I> &&
           !std::has_virtual_destructor_v<I> && sizeof(I) == sizeof(void*);
}
// Checked at compile time, so a header change that breaks one of these facts fails the build
// before any test runs.
static_assert(isPlainInterface<INV2GenPlug>() && isPlainInterface<INV2VisPlug>() &&
              isPlainInterface<INV2VisPlug2>() && isPlainInterface<INV2VisPlug3>() &&
              isPlainInterface<INV2VisPlug4>() && isPlainInterface<INV2NMLXPlug>() &&
              isPlainInterface<INV2NMLXPlug2>() && isPlainInterface<INV2GenEditorSupport>() &&
              isPlainInterface<INV2GenEditorSupport2>() && isPlainInterface<INV2VisEditorSupport>() &&
              isPlainInterface<INV2VisEditorSupport2>() && isPlainInterface<INV2AutoUpdate>());

// One method's measured slot beside the slot the contract assigns it; method holds the stringized
// name for failure messages.
struct Slot {
    const char* method;
    long actual;
    long expected;  // 0..2 IUnknown, then the interface's own methods in contract order
};

// One interface as measured and as declared. iid is the published text and declaredIid what the
// header attaches to the type. slotCount is the measured vtable length and ownMethods the
// contract's count beyond IUnknown.
struct InterfaceContract {
    const char* name;
    const char* iid;
    GUID declaredIid;
    long slotCount;
    long ownMethods;
    std::vector<Slot> slots;
};

// #m turns the method name into text for the messages, and slotOf measures that method on the
// interface named.
#define SLOT(I, m, n) Slot{#m, slotOf(&I::m), n}
#define IUNKNOWN_SLOTS(I) SLOT(I, QueryInterface, 0), SLOT(I, AddRef, 1), SLOT(I, Release, 2)
// Every contract begins with the three IUnknown slots, so its slot list should be 3 + own long.
#define CONTRACT(I, iidText, own, ...) \
    InterfaceContract{#I, iidText, nv_uuidof<I>(), slotCount<I>(), own, {IUNKNOWN_SLOTS(I), __VA_ARGS__}}

// The slots shared by visual versions 1 to 3 (methods 1 to 18).
#define VIS_COMMON_SLOTS(I)                                                                                   \
    SLOT(I, GetName, 3), SLOT(I, GetVersion, 4), SLOT(I, GetRequiredCoreVersion, 5), SLOT(I, GetLastError, 6), \
        SLOT(I, GetInfoCount, 7), SLOT(I, GetInfo, 8), SLOT(I, SetDC, 9), SLOT(I, SetDimensions, 10),          \
        SLOT(I, SetConfigString, 11), SLOT(I, Paint, 12), SLOT(I, SetResult, 13), SLOT(I, Init, 14),           \
        SLOT(I, Terminate, 15), SLOT(I, Setup, 16), SLOT(I, GetDefaultParamCount, 17),                         \
        SLOT(I, GetDefaultParam, 18), SLOT(I, GetOptionalParamCount, 19), SLOT(I, GetOptionalParam, 20)

// Both NMLX versions share this layout of 12 own methods, reserved slots included; only their
// identifiers differ.
#define NMLX_SLOTS(I)                                                                                          \
    SLOT(I, GetName, 3), SLOT(I, GetVersion, 4), SLOT(I, GetRequiredCoreVersion, 5), SLOT(I, SetParentHandle, 6), \
        SLOT(I, GetLastError, 7), SLOT(I, GetInfoCount, 8), SLOT(I, GetInfo, 9), SLOT(I, Init, 10),             \
        SLOT(I, Terminate, 11), SLOT(I, ReservedSlot10, 12), SLOT(I, GetTagName, 13), SLOT(I, ReservedSlot12, 14)

// The table is built afresh on each call. Visual versions 1 to 3 reuse one slot list. Version 4
// inserts APICallBack at 17, which shifts every later method by one, so its slots are spelled out.
std::vector<InterfaceContract> contracts() {
    return {
        CONTRACT(INV2GenPlug, "{4B1160AE-8CD7-4070-B8B5-5CD46A31E965}", 17, SLOT(INV2GenPlug, GetName, 3),
                 SLOT(INV2GenPlug, GetVersion, 4), SLOT(INV2GenPlug, GetRequiredCoreVersion, 5),
                 SLOT(INV2GenPlug, SetParentHandle, 6), SLOT(INV2GenPlug, GetLastError, 7),
                 SLOT(INV2GenPlug, GetInfoCount, 8), SLOT(INV2GenPlug, GetInfo, 9),
                 SLOT(INV2GenPlug, GetSensorCount, 10), SLOT(INV2GenPlug, GetSensor, 11), SLOT(INV2GenPlug, Poll, 12),
                 SLOT(INV2GenPlug, Init, 13), SLOT(INV2GenPlug, Terminate, 14), SLOT(INV2GenPlug, Setup, 15),
                 SLOT(INV2GenPlug, GetDefaultParamCount, 16), SLOT(INV2GenPlug, GetDefaultParam, 17),
                 SLOT(INV2GenPlug, GetOptionalParamCount, 18), SLOT(INV2GenPlug, GetOptionalParam, 19)),
        CONTRACT(INV2VisPlug, "{E68EB965-D026-4646-B527-B0B3B11C057A}", 18, VIS_COMMON_SLOTS(INV2VisPlug)),
        CONTRACT(INV2VisPlug2, "{D337B641-BA21-4E6B-9B2E-363155E84041}", 19, VIS_COMMON_SLOTS(INV2VisPlug2),
                 SLOT(INV2VisPlug2, ReservedSlot19, 21)),
        CONTRACT(INV2VisPlug3, "{5FB8C3D2-677C-4C36-BDD4-9589481830B0}", 20, VIS_COMMON_SLOTS(INV2VisPlug3),
                 SLOT(INV2VisPlug3, ReservedSlot19, 21), SLOT(INV2VisPlug3, NotifyOnEvent, 22)),
        CONTRACT(INV2VisPlug4, "{AC05B3EA-963D-4F30-91FE-CFCEEB1690EB}", 21, SLOT(INV2VisPlug4, GetName, 3),
                 SLOT(INV2VisPlug4, GetVersion, 4), SLOT(INV2VisPlug4, GetRequiredCoreVersion, 5),
                 SLOT(INV2VisPlug4, GetLastError, 6), SLOT(INV2VisPlug4, GetInfoCount, 7),
                 SLOT(INV2VisPlug4, GetInfo, 8), SLOT(INV2VisPlug4, SetDC, 9), SLOT(INV2VisPlug4, SetDimensions, 10),
                 SLOT(INV2VisPlug4, SetConfigString, 11), SLOT(INV2VisPlug4, Paint, 12),
                 SLOT(INV2VisPlug4, SetResult, 13), SLOT(INV2VisPlug4, Init, 14), SLOT(INV2VisPlug4, Terminate, 15),
                 SLOT(INV2VisPlug4, Setup, 16), SLOT(INV2VisPlug4, APICallBack, 17),
                 SLOT(INV2VisPlug4, GetDefaultParamCount, 18), SLOT(INV2VisPlug4, GetDefaultParam, 19),
                 SLOT(INV2VisPlug4, GetOptionalParamCount, 20), SLOT(INV2VisPlug4, GetOptionalParam, 21),
                 SLOT(INV2VisPlug4, ReservedSlot20, 22), SLOT(INV2VisPlug4, NotifyOnEvent, 23)),
        CONTRACT(INV2NMLXPlug, "{2D6FBF95-EC3F-4138-BBBC-321463AD940E}", 12, NMLX_SLOTS(INV2NMLXPlug)),
        CONTRACT(INV2NMLXPlug2, "{606BE16E-ABF4-403C-9039-A3C30318BE87}", 12, NMLX_SLOTS(INV2NMLXPlug2)),
        CONTRACT(INV2GenEditorSupport, "{A8C505F5-6812-4EB8-9319-71A3B9DC6E2F}", 2,
                 SLOT(INV2GenEditorSupport, GetSensorFlag, 3), SLOT(INV2GenEditorSupport, GetValueEditor, 4)),
        CONTRACT(INV2GenEditorSupport2, "{EF00F780-B86D-4037-B194-7C05B33C6F0D}", 6,
                 SLOT(INV2GenEditorSupport2, GetValueEditor, 3), SLOT(INV2GenEditorSupport2, EditValue, 4),
                 SLOT(INV2GenEditorSupport2, GetActionCount, 5), SLOT(INV2GenEditorSupport2, GetAction, 6),
                 SLOT(INV2GenEditorSupport2, RunAction, 7), SLOT(INV2GenEditorSupport2, GetSensorFlag, 8)),
        CONTRACT(INV2VisEditorSupport, "{7A17F3E7-64F5-43AB-BF77-B4278D74653B}", 1,
                 SLOT(INV2VisEditorSupport, GetValueEditor, 3)),
        CONTRACT(INV2VisEditorSupport2, "{E6E6880F-5779-4205-91AB-1D247F551944}", 5,
                 SLOT(INV2VisEditorSupport2, GetValueEditor, 3), SLOT(INV2VisEditorSupport2, EditValue, 4),
                 SLOT(INV2VisEditorSupport2, GetMenuCount, 5), SLOT(INV2VisEditorSupport2, GetMenuItem, 6),
                 SLOT(INV2VisEditorSupport2, GetMenuItemNML, 7)),
        CONTRACT(INV2AutoUpdate, "{164E31E4-CD60-4E78-A0A4-CD28178B1899}", 1, SLOT(INV2AutoUpdate, GetUpdateURL, 3)),
    };
}

TEST(VtableLayout, EveryMethodSitsInItsContractSlot) {
    for (const InterfaceContract& c : contracts()) {
        // slotCount comes from After<I>, so an extra virtual anywhere in the interface makes it
        // exceed 3 + ownMethods.
        EXPECT_EQ(c.slotCount, 3 + c.ownMethods) << c.name << ": the vtable holds something beyond the contract";
        // Checks that the listing covers every method; ASSERT ends the test on a mismatch.
        ASSERT_EQ(static_cast<long>(c.slots.size()), 3 + c.ownMethods) << c.name << ": the table lists every method";
        // Each method is compared alone, so a moved method names itself in the failure.
        for (const Slot& s : c.slots) EXPECT_EQ(s.actual, s.expected) << c.name << "::" << s.method;
    }
}

TEST(VtableLayout, InterfaceIdentifiersAreThePublishedOnes) {
    // Compares the header's GUID, formatted by guidToString, with the braced upper-case text of
    // the contract.
    for (const InterfaceContract& c : contracts()) EXPECT_EQ(nv::guidToString(c.declaredIid), c.iid) << c.name;
}

// A general plug-in built without these headers sees only a table of
// function pointers taking the interface pointer first. This object is
// called that way, through its raw vtable.
class RecordingGenPlug final : public INV2GenPlug {
public:
    // The object lives on the test's stack, so AddRef and Release count nothing and nothing is
    // ever freed.
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // GetName and Poll are the only methods the raw calls reach; the others answer E_NOTIMPL.
    HRESULT GetName(const char** name) override {
        *name = "Recorder";
        return S_OK;
    }
    HRESULT GetVersion(uint16_t*) override { return E_NOTIMPL; }
    HRESULT GetRequiredCoreVersion(uint16_t*) override { return E_NOTIMPL; }
    HRESULT SetParentHandle(HWND) override { return E_NOTIMPL; }
    HRESULT GetLastError(const char**) override { return E_NOTIMPL; }
    HRESULT GetInfoCount(int32_t*) override { return E_NOTIMPL; }
    HRESULT GetInfo(int32_t, const char**, const char**) override { return E_NOTIMPL; }
    HRESULT GetSensorCount(int32_t*) override { return E_NOTIMPL; }
    HRESULT GetSensor(int32_t, const char**, uint8_t*) override { return E_NOTIMPL; }
    HRESULT Poll(int32_t index, const char* params, const char** name, uint8_t* kind, const char** strValue,
                 double* numValue) override {
        // Recording the arguments lets the test see that the raw call delivered them in order,
        // after the object pointer.
        polledIndex = index;
        polledParams = params;
        *name = "Load";
        *kind = 0;
        *strValue = "";
        *numValue = 12.5;
        return S_OK;
    }
    HRESULT Init() override { return E_NOTIMPL; }
    HRESULT Terminate() override { return E_NOTIMPL; }
    HRESULT Setup() override { return E_NOTIMPL; }
    HRESULT GetDefaultParamCount(int32_t, int32_t*) override { return E_NOTIMPL; }
    HRESULT GetDefaultParam(int32_t, int32_t, const char**, const char**, const char**) override { return E_NOTIMPL; }
    HRESULT GetOptionalParamCount(int32_t, int32_t*) override { return E_NOTIMPL; }
    HRESULT GetOptionalParam(int32_t, int32_t, const char**, const char**, const char**) override {
        return E_NOTIMPL;
    }

    // Starts at -1, so a Poll that never ran cannot pass as index 3.
    int32_t polledIndex = -1;
    std::string polledParams;
};

#if defined(__clang__)
// Clang's -fsanitize=function checks the type of each function called through a pointer. These
// calls use C function types that differ from the member functions' types, so the check is
// switched off for the function that carries this attribute.
#define NV_CALLS_THROUGH_RAW_POINTERS __attribute__((no_sanitize("function")))
#else
#define NV_CALLS_THROUGH_RAW_POINTERS
#endif

// These are starting values the calls must overwrite. E_FAIL, null pointers and kind 9 each fail
// the test's expectations if left in place.
struct RawCallResults {
    HRESULT nameResult = E_FAIL;
    const char* name = nullptr;
    HRESULT pollResult = E_FAIL;
    const char* sensor = nullptr;
    const char* text = nullptr;
    uint8_t kind = 9;
    double value = 0;
};

// Calls through plain function pointers of the C shape on purpose.
NV_CALLS_THROUGH_RAW_POINTERS RawCallResults callThroughRawVtable(INV2GenPlug* plug) {
    // The object's first word is its vtable pointer, and the vtable is read as an array of untyped
    // entries.
    void* const* vtable = *reinterpret_cast<void* const* const*>(plug);
    RawCallResults r;
    using GetNameFn = HRESULT (*)(INV2GenPlug*, const char**);
    // Slot 3 is GetName; the object pointer goes first, where a C caller passes it.
    r.nameResult = reinterpret_cast<GetNameFn>(vtable[3])(plug, &r.name);
    using PollFn = HRESULT (*)(INV2GenPlug*, int32_t, const char*, const char**, uint8_t*, const char**, double*);
    // Slot 12 is Poll in the general contract; the object records index 3 and the params text for
    // the test to check.
    r.pollResult = reinterpret_cast<PollFn>(vtable[12])(plug, 3, "Decimal=2", &r.sensor, &r.kind, &r.text, &r.value);
    return r;
}

// The object is never called through its C++ type here, so every result arrived by slot number
// alone.
TEST(VtableLayout, RawVtableCallsReachTheContractMethods) {
    RecordingGenPlug object;
    RawCallResults r = callThroughRawVtable(&object);
    EXPECT_EQ(r.nameResult, S_OK);
    EXPECT_STREQ(r.name, "Recorder");
    EXPECT_EQ(r.pollResult, S_OK);
    EXPECT_EQ(object.polledIndex, 3);
    EXPECT_EQ(object.polledParams, "Decimal=2");
    EXPECT_STREQ(r.sensor, "Load");
    EXPECT_EQ(r.kind, 0);
    EXPECT_DOUBLE_EQ(r.value, 12.5);
}

}  // namespace
