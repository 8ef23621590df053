#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "platform/resource_ids.h"
#include "platform/ui/command.h"

class QIcon;

namespace platform {

/// One element of a dialog or menu file; docs/dialogs.md describes the format. Loaded trees live as
/// long as the program, so controls may keep pointers into them.
struct LayoutNode {
  std::string name;
  std::map<std::string, QString, std::less<>> attributes;
  std::vector<LayoutNode> children;
  ResourceModule module{};  ///< Where the texts and icons that it names by number are found.

  [[nodiscard]] bool Has(std::string_view attribute) const { return attributes.contains(attribute); }
  /// The attribute as it stands, with "\n" as a line break; "@1234" is the text with that id.
  [[nodiscard]] QString Text(std::string_view attribute) const;
  /// A decimal number, or a hexadecimal one after "0x".
  [[nodiscard]] int Number(std::string_view attribute, int fallback = 0) const;
  [[nodiscard]] bool Flag(std::string_view attribute, bool fallback = false) const;
  /// An icon by its id or by the name of a glyph.
  [[nodiscard]] QIcon Icon(std::string_view attribute) const;
  [[nodiscard]] ControlId Id() const { return ControlId{Number("id")}; }
};

/// These answer null, with a warning, for a resource that is missing or is not well-formed.
[[nodiscard]] const LayoutNode* LoadDialogLayout(DialogId id);
[[nodiscard]] const LayoutNode* LoadMenuLayout(MenuId id);
[[nodiscard]] const LayoutNode* ParseLayout(const QByteArray& xml, ResourceModule module = {});

}  // namespace platform
