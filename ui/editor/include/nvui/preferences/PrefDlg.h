// `TPrefDlg`, "Preferences": every option and the user default values of the
// plug-ins, reached through a navigation tree. There is no cancel: what the
// controls show when the dialog closes is applied, saved and written.
#pragma once

#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include <nvinspector/EditorSupport.hpp>
#include <nvoptions/Options.hpp>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace nvui {

class TEditorWindows;

class TPrefDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPrefDlg(QWidget* parent = nullptr);

    // The windows the changes are applied to (not owned; null for none).
    void SetWindows(TEditorWindows* windows) { windows_ = windows; }

    // Loads the options into the controls, shows "General", runs modally and
    // applies everything afterwards. True when closed with "Close".
    bool ExecutePreferences();
    // The plug-in nodes under "Default Values"; once, after the default-value
    // files were read.
    void BuildDefaultValueTree();
    bool DefaultValueTreeBuilt() const { return treeBuilt_; }

    // ---- what the controls do (public for the tutorials and tests)
    void LoadControls(const nv::TOptions& options);
    // Steps 1 to 9 of closing: options from the controls, the backdrop, the
    // tool windows, saving, the default-value files, repainting.
    void ApplyPreferences();
    void TreeSelect(QTreeWidgetItem* node);
    void SensorChosen(int index);
    // Validates the value cell of row and stores it as the user default.
    void StoreRow(int row);
    void EllipsisRow(int row);
    // The tree node of that path ("Default Values/Visual/Graph"), or null.
    QTreeWidgetItem* FindNode(const QString& path) const;

    QTreeWidget* TreeView1 = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QPushButton* btnClose = nullptr;

    // Files
    QComboBox* cbIndent = nullptr;
    QComboBox* cbRecent = nullptr;
    QComboBox* cbLoadOnStartup = nullptr;
    QComboBox* cbCaption = nullptr;
    QLineEdit* edDefaultFolder = nullptr;
    QPushButton* btnDefaultFolder = nullptr;
    // Minutes between autosaves of a modified layout; 0 is off.
    QSpinBox* seAutosave = nullptr;
    // Object Inspector: required, optional, non-recognized
    std::array<QLabel*, 3> oiSamples{};
    // Grid: [0] background grid, [1] form grid
    struct TGridControls {
        QCheckBox* ShowGrid = nullptr;
        QCheckBox* SnapToGrid = nullptr;
        QLineEdit* SpacingX = nullptr;
        QLineEdit* SpacingY = nullptr;
        QRadioButton* Dots = nullptr;
        QRadioButton* Lines = nullptr;
        QPushButton* Swatch = nullptr;
    };
    std::array<TGridControls, 2> grids;
    // Tool Windows: snippet, inspector, palette, sensor listing
    QCheckBox* cbAutoRollUp = nullptr;
    std::array<QCheckBox*, 4> cbExcept{};
    QCheckBox* cbSnapSnip = nullptr;
    QCheckBox* cbSnapMain = nullptr;
    QCheckBox* cbSnapOI = nullptr;
    QCheckBox* cbSnapPalette = nullptr;
    QCheckBox* cbSnapVarWin = nullptr;
    // Plug-in defaults page
    QLabel* lblDefaultsTitle = nullptr;
    QLabel* lblSensor = nullptr;
    QComboBox* cbSensor = nullptr;
    QGroupBox* gbDefaults = nullptr;
    QTableWidget* listDefaults = nullptr;

private:
    enum class TSource { None, Visual, Sensor, Form };

    QWidget* addPage(const QString& title, const QString& text = QString());
    void buildFilesPage();
    void buildInspectorPage();
    void buildGridPage();
    void buildToolWindowsPage();
    void buildDefaultsPage();
    void SpacingEdited(QLineEdit* edit);
    void ExceptToggled();
    void LoadVisualDefaults(const QString& plugin);
    void LoadGeneralDefaults(const QString& plugin);
    void LoadFormDefaults();
    void FillGrid(std::vector<nv::TVisPlugEditorSupport> entries);
    void ShowSample(int sample);
    void ShowSwatch(int grid);

    TEditorWindows* windows_ = nullptr;
    bool treeBuilt_ = false;
    // Colours are kept as the options hold them, so system colours survive
    // a showing of the dialog unchanged.
    std::array<nv::TColor, 2> gridColors_{};
    std::array<nv::TColor, 6> oiColors_{};
    // The working copy the grid shows, sorted by name, and where it came from.
    std::vector<nv::TVisPlugEditorSupport> working_;
    TSource source_ = TSource::None;
    std::string sourcePlugin_;
    std::string sourceSensor_;
};

}  // namespace nvui
