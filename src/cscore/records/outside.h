#pragma once

// The outside coordinate-system database component, as the records use it: its records are created by program
// identifier and carry the same values through its own typed interfaces. Its operations answer result codes, which
// are handed back unchanged at the first failure.

#include <memory>

#include "components/database/record.h"
#include "cscore/namespace.h"
#include "platform/system/components.h"

namespace components {
struct DisplaySettings;
}

namespace cscore {

class tAziParameters;

using components::Failed;
using components::ResultCode;

/// "Morwick.CoordinateSystemDatabase." and the class name.
QString OutsideProgId(const char* className);

/// A new outside object of the class with that identifier, as `Interface`; null when there is no such class or it
/// does not offer that interface.
template <class Interface>
std::shared_ptr<Interface> CreateOutside(const QString& progId) {
  return std::dynamic_pointer_cast<Interface>(platform::CreateComponent<components::Record>(progId));
}

/// The display settings as the component holds them, and back.
components::DisplaySettings ToOutsideDisplay(const tAziParameters& parameters);
tAziParameters FromOutsideDisplay(const components::DisplaySettings& settings);

/// The object as one of its interfaces; null when it lacks it.
template <class Interface>
const Interface* OutsideAs(const components::Record& object) {
  return dynamic_cast<const Interface*>(&object);
}

}  // namespace cscore
