#pragma once

// What the tests of the surface screens share: the surface list, opened as its tile opens it.

#include "corvane/frame/command_table.h"
#include "corvane/surfaces/ui/surface_commands.h"
#include "support/surveyor.h"

namespace corvane::test_surfaces {

/// Opens the surface list from its command under the script, which must close it.
inline void ManageSurfaces(test::Surveyor& surveyor, const test::Surveyor::Script& script) {
  constexpr ControlId kManageSurfaces{33394};
  constexpr DialogId kSurfaceListLayout{21391};
  CommandTable commands;
  RegisterSurfaceCommands(commands);
  surveyor.Expect(kSurfaceListLayout, script);
  commands.Run(kManageSurfaces);
}

}  // namespace corvane::test_surfaces
