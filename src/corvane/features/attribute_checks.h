#pragma once

#include <optional>
#include <span>

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

class CKdlAttributeBuffer;
struct CKdlAttributeDefinition;

/// What the surveyor left in one row of the attribute form.
struct AttributeEntry {
  const CKdlAttributeDefinition* definition = nullptr;
  QString text;           ///< every kind but lists
  int selectedItem = -1;  ///< lists; -1 for none
};

/// A value that cannot be stored: its row and what to tell the surveyor.
struct AttributeRefusal {
  int row = 0;
  QString message;
};

/// Reads the rows into `buffer`, for `code`, checking each value against its definition and entry method. Loud, it
/// stops at the first refused value; quiet, it leaves that attribute out and goes on. Files and photos must lie in
/// `jobFolder`. Gives the first refusal, or nothing when every row was read.
[[nodiscard]] std::optional<AttributeRefusal> StoreAttributeValues(const QString& code,
                                                                   std::span<const AttributeEntry> entries,
                                                                   const QString& jobFolder, bool quiet,
                                                                   CKdlAttributeBuffer& buffer);

/// The file name under which a photo is kept: the text, with ".JPG" when it has no extension.
[[nodiscard]] QString PictureFileName(const QString& text);
/// Whether the name is that of a file lying directly in the folder; a name with a folder part of its own never is.
[[nodiscard]] bool IsFileInFolder(const QString& folder, const QString& fileName);

}  // namespace corvane
