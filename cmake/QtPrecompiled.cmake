# nv_qt_precompiled_headers(target): the Qt headers that nearly every file of a
# window library includes, compiled once for the target instead of once per
# file (they are most of each file's build time).
option(NV_PRECOMPILED_HEADERS "Precompile the common Qt headers of the window libraries" ON)

function(nv_qt_precompiled_headers target)
  if(NOT NV_PRECOMPILED_HEADERS)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE
    <memory> <string> <vector> <functional>
    <QAction> <QApplication> <QComboBox> <QDialog> <QDir> <QFileInfo> <QGridLayout> <QGroupBox>
    <QGuiApplication> <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QListWidget> <QMenu>
    <QMimeData> <QMouseEvent> <QPainter> <QPushButton> <QScreen> <QString> <QStyle> <QTabWidget>
    <QTimer> <QToolBar> <QToolButton> <QTreeWidget> <QVBoxLayout> <QWidget>)
endfunction()
