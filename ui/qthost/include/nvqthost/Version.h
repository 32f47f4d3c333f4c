// Version texts shown by the splash window and the About box.
#pragma once

#include <QString>

namespace nvui {

// The program file's file version, four numbers joined by ".", read from the
// version record embedded in it; the built-in version when it has none.
QString ProgramFileVersion();
QString BuiltInFileVersion();

// The core version the editor is built for, 850 written as "0.8.5.0".
QString CoreVersionText(int coreVersion = 850);

}  // namespace nvui
