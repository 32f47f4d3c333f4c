// The main window's side of the tutorials: the runner and its host, the
// finder at start-up, Help -> Tutorials and the script writer's check marks.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include "nvui/app/EditorWindows.h"
#include "nvui/sensors/AddSensorDlg.h"
#include "nvqthost/ExceptionReport.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvui/tutorials/QtTutorialHost.h"

namespace nvui {

void TveMain::AttachTutorials() {
    FTutorialHost = std::make_unique<TQtTutorialHost>(*windows_);
    FTutorials = std::make_unique<nv::TTutorialList>(*FTutorialHost);
    FTutorialHost->SetRunner(FTutorials.get());
    FTutorialHost->SetObjectTracer(ObjectTracer1->isChecked());
    FTutorials->SetObjectTracer(ObjectTracer1->isChecked());
    FTutorials->SetShowEventPaths(ShowEventPaths1->isChecked());
    SetNotifier(FTutorials.get());
    FSession->SetTutorialNotifier(FTutorials.get());
    windows_->AddSensorDlg().SetTutorials(FTutorials.get());
    // Connected once: the check marks outlive any one runner.
    if (ObjectTracer1->property("nvTutorialHooked").toBool()) return;
    ObjectTracer1->setProperty("nvTutorialHooked", true);
    connect(ObjectTracer1, &QAction::toggled, this, [this](bool on) {
        if (!FTutorials) return;
        FTutorials->SetObjectTracer(on);
        FTutorialHost->SetObjectTracer(on);
    });
    connect(ShowEventPaths1, &QAction::toggled, this, [this](bool on) {
        if (FTutorials) FTutorials->SetShowEventPaths(on);
    });
}

void TveMain::DetachTutorials() {
    if (!FTutorials) return;
    FTutorials->SetStop(true);
    SetNotifier(nullptr);
    if (FSession) FSession->SetTutorialNotifier(nullptr);
    if (windows_) windows_->AddSensorDlg().SetTutorials(nullptr);
    FTutorialHost->EndHint();
    FTutorials.reset();
    FTutorialHost.reset();
}

void TveMain::FindTutorials() {
    Tutorials1->clear();
    if (!FTutorials) {
        Tutorials1->setEnabled(false);
        return;
    }
    // The program's folder only; hidden files are not offered.
    const QDir folder(QCoreApplication::applicationDirPath());
    const QFileInfoList files =
        folder.entryInfoList({QStringLiteral("*.tss")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files)
        if (!file.isHidden()) FTutorials->AddTutorialFile(QDir::toNativeSeparators(file.absoluteFilePath()).toStdString());
    const nv::TTutorialMenu menu = FTutorials->BuildTutorialMenu();
    Tutorials1->setEnabled(menu.Enabled);
    for (std::size_t i = 0; i < menu.Captions.size(); ++i) {
        QAction* item = Tutorials1->addAction(QString::fromStdString(menu.Captions[i]));
        item->setObjectName(QStringLiteral("Tutorial%1").arg(i + 1));
        connect(item, &QAction::triggered, this, [this, i] { RunTutorial(static_cast<int>(i)); });
    }
}

void TveMain::RunTutorial(int index) {
    if (!FTutorials || index < 0) return;
    ++tutorialDepth_;
    RunGuarded([this, index] { FTutorials->RunTutorial(static_cast<std::size_t>(index)); });
    --tutorialDepth_;
    // Escape on a bubble stopped this run; the next one starts afresh unless
    // the editor is ending.
    if (tutorialDepth_ == 0 && FTutorials && !ended_) FTutorials->SetStop(false);
}

}  // namespace nvui
