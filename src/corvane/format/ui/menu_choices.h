#pragma once

#include <span>

#include "corvane/namespace.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/menu_button.h"

// The entries of a descriptive menu button that each stand for one value, and the button's selection kept in step with
// that value.

namespace corvane {

template <typename Value>
struct MenuChoice {
  Value value;
  ControlId command;
  TextId title;
  TextId description;
};

template <typename Value>
void AddMenuChoice(CDescriptiveMenuButton& button, const MenuChoice<Value>& choice) {
  button.AddItem(choice.command, LoadResourceString(choice.title), LoadResourceString(choice.description));
}

/// Selects the entry of `value`; without one the selection stays.
template <typename Value>
void SelectMenuChoice(CDescriptiveMenuButton& button, std::span<const MenuChoice<Value>> choices, Value value) {
  for (const MenuChoice<Value>& choice : choices) {
    if (choice.value == value) button.SelectItem(choice.command);
  }
}

}  // namespace corvane
