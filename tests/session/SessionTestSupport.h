// A headless editor session over the delivered plug-ins, registered in the
// test's own registry as an installer would register them.
#pragma once

#include <dlfcn.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nvplatform/ComPtr.hpp>
#include <nvplatform/Registry.hpp>
#include <nvplugins/PlugInRegistry.h>
#include <nvsession/EditorSession.hpp>
#include <nvsession/Headless.hpp>

#include "FakeProc.h"
#include "TempDir.h"

namespace sessiontest {

// A delivered plug-in module: self-registration and an entry in the
// per-user plug-in list of its kind.
struct Delivered {
    explicit Delivered(const std::string& module) : path((nvtest::binDir() / (module + ".so")).string()) {
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    // dlclose runs only when dlopen succeeded, so a module that failed to load is never closed.
    ~Delivered() {
        if (handle) dlclose(handle);
    }
    // Copying is deleted because two copies would each dlclose the same handle in their
    // destructors.
    Delivered(const Delivered&) = delete;
    Delivered& operator=(const Delivered&) = delete;
    // Returns false without touching the registry when the module did not load, either export is
    // missing, or either call fails. The || chain calls DllRegisterServer before the class id is
    // read, so clsid is filled only after a successful registration. The list key is named by that
    // class id and holds the display name and a required core version of 500.
    bool Register(nv::TPlugInKind kind, const std::string& name) {
        if (!handle) return false;
        auto reg = reinterpret_cast<NvDllRegisterServerFn>(dlsym(handle, "DllRegisterServer"));
        auto id = reinterpret_cast<NvGetServerClassIdFn>(dlsym(handle, "NvGetServerClassId"));
        if (!reg || !id || reg() != S_OK || id(&clsid) != S_OK) return false;
        auto key = nv::RegistryKey::create(HKEY_CURRENT_USER, nv::PlugInListKey(kind) + "\\" + nv::guidToString(clsid));
        key.writeString("", name);
        key.writeDword("RequiredCoreVersion", 500);
        return true;
    }
    std::string path;
    void* handle = nullptr;
    GUID clsid{};
};

// Keeps each message the session shows, prefixed with its kind, so a test can require an empty
// Log. Confirm always answers No.
class RecordingBoxes final : public nv::IMessageBoxes {
public:
    void Error(const std::string& text) override { Log.push_back("error: " + text); }
    void Warning(const std::string& text) override { Log.push_back("warning: " + text); }
    void Information(const std::string& text) override { Log.push_back("information: " + text); }
    void Message(const std::string& text) override { Log.push_back("message: " + text); }
    // The flag argument is ignored and the answer is No whatever it says.
    nv::TConfirmResult Confirm(const std::string& text, bool) override {
        Log.push_back("confirm: " + text);
        return nv::TConfirmResult::No;
    }
    std::vector<std::string> Log;
};

inline std::filesystem::path Fixture(const std::string& name) { return nvtest::fixturesDir() / "session" / name; }

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A session on an 800 by 600 desktop with both delivered plug-ins loaded,
// measuring a stand-in /proc of one processor whose load the test sets.
class SessionTest : public ::testing::Test {
protected:
    // The order matters. Both modules are registered in the per-user lists before the session is
    // built and LoadPlugIns reads them. An ASSERT failing here stops the test before its body
    // runs.
    void SetUp() override {
        ASSERT_TRUE(cpu.handle && graph.handle) << "the delivered plug-ins must be built beside the tests";
        ASSERT_TRUE(cpu.Register(nv::TPlugInKind::General, "CPU Info"));
        ASSERT_TRUE(graph.Register(nv::TPlugInKind::Visual, "Graph"));
        session = std::make_unique<nv::TEditorSession>(nv::HeadlessServices(boxes, time, desktop, &options));
        session->ApplyDesktopOptions();
        session->LoadPlugIns();
    }
    // The session is released here, while the modules it loaded from are still open; they close
    // only when the fixture's members are destroyed.
    void TearDown() override { session.reset(); }

    // Assumes the display node's child at index is a form node; the static_cast does not check it.
    nv::TEdFormNode& Form(int index = 0) const {
        return *static_cast<nv::TEdFormNode*>(session->Tree().GetDisplayNode()->GetChild(index));
    }
    nv::TFormPanel& FormPanel(int index = 0) const { return *session->FormManager().Find(Form(index)); }
    nv::TVisualPanel& Visual(int index, int form = 0) const {
        return *FormPanel(form).VisualPanels().Items(index);
    }
    std::string Param(nv::TEdRawNode& node, const std::string& name) const {
        nv::TEdParameterBlockNode* block = node.NodeType() == nv::ntForm
                                               ? static_cast<nv::TEdFormNode&>(node).GetParameters()
                                               : static_cast<nv::TEdVisualNode&>(node).GetParameters();
        nv::TEdParameterNode* p = block ? block->FindParameter(name) : nullptr;
        return p ? p->FValue : "<none>";
    }
    // Counts only the form manager entries that are not null.
    int LivePanels() const {
        int n = 0;
        for (int i = 0; i < session->FormManager().Count(); ++i) n += session->FormManager().Items(i) != nullptr;
        return n;
    }

    nvtest::TempRegistry registry;
    nvtest::TempDir dir;
    // Loaded when the fixture is constructed, before SetUp, which then checks both handles.
    Delivered cpu{"NV2Gen_CPUinfo"};
    Delivered graph{"NV2Vis_Graph"};
    nvtest::FakeProc proc{1};
    RecordingBoxes boxes;
    nv::THeadlessTime time;
    // Its 800 by 600 size is the size of the design surface the tests render.
    nv::TFixedDesktopServices desktop{800, 600};
    nv::TOptions options;
    std::unique_ptr<nv::TEditorSession> session;
};

}  // namespace sessiontest
