#include "EditorFixture.h"

#include <dlfcn.h>

#include <QTest>

#include "nvplatform/Registry.hpp"
#include "nvplatform/com.h"

#include "nvui/MainWindow.h"
#include "nvui/SplashScreen.h"

namespace nvuitest {

EditorSession::EditorSession() {
    nvui::TSplashScreen::SetStepPause(0);
    nvui::TSplashScreen::SetStepObserver([this](const QString& text) { splashSteps << text; });
    answerer_ = std::make_unique<nvui::ScopedMessageAnswerer>(
        [this](nvui::MsgKind kind, const std::string& text, nvui::MsgButtons buttons) {
            asked.push_back({kind, text, buttons});
            if (!answers.empty()) {
                const nvui::MsgAnswer answer = answers.front();
                answers.erase(answers.begin());
                return answer;
            }
            return buttons == nvui::MsgButtons::Ok ? nvui::MsgAnswer::Ok
                   : buttons == nvui::MsgButtons::YesNo ? nvui::MsgAnswer::No
                                                        : nvui::MsgAnswer::Cancel;
        });
    fileAnswerer_ = std::make_unique<nvui::ScopedFileDialogAnswerer>(
        [this](nvui::FileDialogKind, const QString& title, const QString&) -> std::optional<QString> {
            fileDialogTitles << title;
            if (fileAnswers.empty()) return std::nullopt;
            const std::optional<QString> answer = fileAnswers.front();
            fileAnswers.erase(fileAnswers.begin());
            return answer;
        });
}

EditorSession::~EditorSession() {
    windows_.reset();
    nvui::TSplashScreen::SetStepObserver({});
    nvui::TSplashScreen::SetStepPause(100);
}

bool EditorSession::Start(const QStringList& arguments) {
    windows_.reset();
    windows_ = std::make_unique<nvui::TEditorWindows>(nvui::ParseCommandLine(arguments));
    windows_->Show();
    return QTest::qWaitFor([this] { return windows_->veMain().StartupFinished(); }, 5000);
}

Installed::Installed(const std::string& module, nv::TPlugInKind kind, const std::string& name) {
    const std::string path = (nvtest::binDir() / (module + ".so")).string();
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) return;
    auto reg = reinterpret_cast<NvDllRegisterServerFn>(dlsym(handle_, "DllRegisterServer"));
    auto id = reinterpret_cast<NvGetServerClassIdFn>(dlsym(handle_, "NvGetServerClassId"));
    GUID clsid{};
    if (!reg || !id || reg() != S_OK || id(&clsid) != S_OK) return;
    auto key = nv::RegistryKey::create(HKEY_CURRENT_USER, nv::PlugInListKey(kind) + "\\" + nv::guidToString(clsid));
    key.writeString("", name);
    key.writeDword("RequiredCoreVersion", nv::CoreVersion);
    ok_ = true;
}

Installed::~Installed() {
    if (handle_) dlclose(handle_);
}

}  // namespace nvuitest
