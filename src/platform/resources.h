#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "platform/resource_ids.h"

// The resource modules: texts, dialog layouts, menus and icons by id. A module is loaded when it is first needed, with
// or without an application object, and any thread may read it.
namespace platform {

[[nodiscard]] bool LoadResourceModule(ResourceModule module);

/// A text; the XML of a dialog or menu; or what an icon's line says after its id.
std::optional<QString> FindResource(ResourceKind kind, ResourceModule module, unsigned number);

template <ResourceKind Kind>
std::optional<QString> FindResource(ResourceId<Kind> id) {
  return FindResource(Kind, id.module, id.number);
}

/// As FindResource(), for a resource that ought to exist: a missing one is reported and gives an empty text.
QString LoadResource(ResourceKind kind, ResourceModule module, unsigned number);

template <ResourceKind Kind>
QString LoadResource(ResourceId<Kind> id) {
  return LoadResource(Kind, id.module, id.number);
}

/// The path by which Qt opens a drawing or style sheet of a module's resources/ folder, such as "icons/prism.svg".
QString ResourceFilePath(ResourceModule module, const QString& name);

/// For tests: adds or replaces a resource in memory.
void DefineResource(ResourceKind kind, ResourceModule module, unsigned number, const QString& contents);

template <ResourceKind Kind>
void DefineResource(ResourceId<Kind> id, const QString& contents) {
  DefineResource(Kind, id.module, id.number, contents);
}

/// For tests: is told of every resource that LoadResource() misses, and of any that is found but cannot be shown.
void SetMissingResourceHandler(std::function<void(const QString& description)> handler);

/// Tells the handler of a resource that cannot be shown, such as an icon whose glyph the font lacks.
void ReportMissingResource(const QString& description);

}  // namespace platform
