/*
 * Writes a fixed table of class entries to the registry, with the program's path filled in. All
 * entries go through one batch, and success needs both each write and the final commit. The class
 * identifier is spelled out in several keys of the table and must agree with kEditorClassId.
 */
#include "csmanager/server_registration.h"

#include <array>
#include <utility>

#include "platform/system/registry.h"

namespace csmanager {
namespace {

// This serves both as the text to be replaced and as the whole value of the LocalServer32 entry.
constexpr char kExecutable[] = "%3";

// The key is relative to kClassesKey, and the value may still contain the placeholder.
struct tClassEntry {
  const char* m_Key;
  const char* m_Value;
};

// "%3" stands for the program's path.
constexpr std::array<tClassEntry, 13> kClassEntries{{
    {"Morwick.VARNU.1", "Varnu Manager"},
    {"Morwick.VARNU.1\\CLSID", kEditorClassId},
    {"Morwick.VARNU.1\\DefaultIcon", "%3,0"},
    {"Morwick.VARNUEditor\\CurVer", kEditorProgramId},
    {"Morwick.VARNUEditor", "Varnu Manager"},
    {"Morwick.VARNUEditor.2\\CLSID", kEditorClassId},
    {"Morwick.VARNUEditor.2\\DefaultIcon", "%3,0"},
    {"CLSID\\{19FC5C60-0C29-11D0-9BAB-0000C0BFB2D1}\\InprocHandler32", "ole32.dll"},
    {"CLSID\\{19FC5C60-0C29-11D0-9BAB-0000C0BFB2D1}\\LocalServer32", kExecutable},
    {"CLSID\\{19FC5C60-0C29-11D0-9BAB-0000C0BFB2D1}\\ProgID", kEditorProgramId},
    {"CLSID\\{19FC5C60-0C29-11D0-9BAB-0000C0BFB2D1}\\DefaultIcon", "%3,0"},
    {"CLSID\\{19FC5C60-0C29-11D0-9BAB-0000C0BFB2D1}\\Version", "2.0"},
    {"CLSID\\{19FC5C60-0C29-11D0-9BAB-0000C0BFB2D1}\\VersionIndependantProgID", "Morwick.VARNUEditor"},
}};

}  // namespace

bool RegisterEditorServer(platform::Registry& registry, const QString& executable) {
  platform::Registry::Batch batch(registry);
  bool written = true;
  for (const auto& [key, value] : kClassEntries) {
    // The placeholder is replaced inside longer values too: for a program at /opt/m, "%3,0"
    // becomes "/opt/m,0".
    const QString text = QString::fromLatin1(value).replace(kExecutable, executable);
    // Set stands before the && so that a failed entry does not keep the later ones from being
    // tried.
    written = registry.Set(QString(kClassesKey) + '\\' + key, QString(), text) && written;
  }
  return batch.Commit() && written;
}

}  // namespace csmanager
