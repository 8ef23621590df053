#pragma once

#include <QString>

#include "csmanager/namespace.h"

namespace platform {
class Registry;
}

namespace csmanager {

/// The class of the manager's automation document, by which other programs ask it to edit a file.
inline constexpr char kEditorProgramId[] = "Morwick.VARNUEditor.2";
inline constexpr char kEditorClassId[] = "{19FC5C60-0C29-11D0-9BAB-0000C0BFB2D1}";
/// Where the class entries lie in the registry, as under the classes root.
inline constexpr char kClassesKey[] = "Software\\Classes";

/// Writes the thirteen entries of the editor's class, each anew, with `executable` for the program's path; false when
/// the registry could not be written.
[[nodiscard]] bool RegisterEditorServer(platform::Registry& registry, const QString& executable);

}  // namespace csmanager
