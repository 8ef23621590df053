#pragma once

#include <optional>

#include <QString>

#include "corvane/namespace.h"
#include "platform/resource_ids.h"
#include "platform/ui/command.h"

namespace corvane {

/// Where Help opens: a guide of the surveyor's documentation and the entry in it for a screen or a command.
struct HelpTopic {
  QString guide;  ///< The guide's file name, "levelling.md"; empty for the list of guides.
  QString
      section;  ///< The text of the heading or of the command entry ("Menu › Survey › Level run"); empty for its top.

  friend bool operator==(const HelpTopic&, const HelpTopic&) = default;
};

/// The help for a screen's help id, which is its layout's number unless the screen gives another, while `command` is
/// the command whose screens are open. `module` is the resource module of the screen's layout: the instrument and
/// receiver libraries number their layouts apart from the program's. The guide is that of the screen's area, or, for
/// a screen that every area shows (a row's list, a message), of the command; the section is the command's entry in
/// that guide, or the one that the help id names.
[[nodiscard]] HelpTopic FindHelpTopic(unsigned helpId, std::optional<ControlId> command,
                                      ResourceModule module = ResourceModule::Program);

/// The guide's entry for a command of the main menu, "Menu › Job › Points", in the guide's own words; empty when the
/// guide has none. `markdown` is the guide's text.
[[nodiscard]] QString FindCommandEntry(const QString& markdown, const QString& menu, const QString& item);

}  // namespace corvane
