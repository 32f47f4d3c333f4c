/*
 * Test helpers for the system plug-ins. SystemRoot saves NV_SYSTEM_ROOT, points it at a temporary
 * copy of a fixture tree that tests may edit, and puts the old value back when destroyed.
 * StartedPlugIn keeps a server registered, creates the plug-in by class identifier, calls Init at
 * construction and Terminate at destruction, and wraps polls with expectations on their answer.
 * The root has to be pointed before the plug-in starts.
 */
#include "SystemPlugInTest.h"

#include <cstdlib>
#include <fstream>

namespace nvtest {

namespace fs = std::filesystem;

fs::path SystemFixture(const std::string& name) { return fixturesDir() / "system" / name; }

// Saves and then unsets the variable, so Live() runs on the real system and the restore has a
// value to go back to.
SystemRoot::SystemRoot() {
    if (const char* old = std::getenv("NV_SYSTEM_ROOT")) {
        previous_ = old;
        hadPrevious_ = true;
    }
    unsetenv("NV_SYSTEM_ROOT");
}

// Delegates first, so the previous value is saved before Point overwrites it. An empty fixture
// name leaves an empty tree.
SystemRoot::SystemRoot(const std::string& fixture) : SystemRoot() {
    if (!fixture.empty()) fs::copy(SystemFixture(fixture), dir_.path(), fs::copy_options::recursive);
    Point(dir_.str());
}

SystemRoot::~SystemRoot() {
    if (hadPrevious_)
        setenv("NV_SYSTEM_ROOT", previous_.c_str(), 1);
    else
        unsetenv("NV_SYSTEM_ROOT");
}

void SystemRoot::Point(const std::string& value) { setenv("NV_SYSTEM_ROOT", value.c_str(), 1); }

void SystemRoot::Write(const std::string& relative, const std::string& text) const {
    const fs::path file = dir_.path() / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::trunc) << text;
}

void SystemRoot::Remove(const std::string& relative) const { fs::remove_all(dir_.path() / relative); }

void SystemRoot::Restore(const std::string& fixture, const std::string& relative) const {
    // fs::copy does not create missing parent folders. overwrite_existing replaces files a test
    // has edited.
    fs::create_directories((dir_.path() / relative).parent_path());
    fs::copy(SystemFixture(fixture) / relative, dir_.path() / relative,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// server_ is set up in the member initializers, before the body creates the instance from it.
StartedPlugIn::StartedPlugIn(const char* file, const GUID& clsid) : clsid_(clsid), server_(file) {
    HRESULT hr = E_FAIL;
    plug_ = nv::createInstance<INV2GenPlug>(clsid, &hr);
    EXPECT_EQ(hr, S_OK);
    if (plug_) {
        EXPECT_EQ(plug_->Init(), S_OK);
    }
}

StartedPlugIn::~StartedPlugIn() {
    if (plug_) plug_->Terminate();
}

double StartedPlugIn::Number(int32_t sensor, const char* params) const {
    const PollAnswer a = Poll(sensor, params);
    EXPECT_EQ(a.hr, S_OK);
    EXPECT_EQ(a.kind, 0) << "sensor " << sensor << " answered \"" << a.strValue << "\": " << LastError();
    return a.numValue;
}

std::string StartedPlugIn::Text(int32_t sensor, const char* params) const {
    const PollAnswer a = Poll(sensor, params);
    EXPECT_EQ(a.hr, S_OK);
    EXPECT_EQ(a.kind, 1) << "sensor " << sensor;
    return a.strValue;
}

std::pair<int, std::string> StartedPlugIn::Editor(int32_t sensor, const char* param) const {
    // Makes a new instance on each call, so the answer does not depend on state built up by
    // earlier polls.
    auto support = nv::createInstance<INV2GenEditorSupport>(clsid_);
    EXPECT_TRUE(support);
    if (!support) return {-1, ""};
    uint8_t kind = 0;
    const char* choices = "";
    EXPECT_EQ(support->GetValueEditor(sensor, param, &kind, &choices), S_OK);
    // A null choices pointer becomes "(null)", so it can be told apart from an empty list.
    return {kind, choices ? choices : "(null)"};
}

}  // namespace nvtest
