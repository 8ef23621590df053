#pragma once

#include <array>
#include <vector>

#include "corvane/namespace.h"
#include "platform/resource_ids.h"
#include "platform/ui/command.h"
#include "support/program/running_program.h"

// The job's point list and point editor, as the scenarios key points in through them.
namespace corvane::point_list {

inline constexpr ControlId kPoints{32821};
inline constexpr DialogId kPointList{1883};
inline constexpr DialogId kPointEditor{1857};
inline constexpr ControlId kNewPoint{654};
inline constexpr ControlId kEditorTabs{489};
inline constexpr ControlId kName{559};
inline constexpr ControlId kNorthing{380};
inline constexpr ControlId kEasting{512};
/// Shown when the list first opens.
inline constexpr TextId kHowToUse{7339};

/// Keys the points in, each a name, a northing and an easting, through the point list's editor.
inline void KeyInPoints(test::RunningProgram& program, const std::vector<std::array<QString, 3>>& points) {
  program.ExpectMessage(kHowToUse);
  program.Expect(kPointList, [&] {
    for (const auto& [name, north, east] : points) {
      program.Expect(kPointEditor, [&] {
        program.Type(kName, name);
        program.Choose(kEditorTabs, "Location");
        program.Type(kNorthing, north);
        program.Type(kEasting, east);
        program.Ok();
      });
      program.Click(kNewPoint);
    }
    program.Cancel();
  });
  program.RunCommand(kPoints);
}

}  // namespace corvane::point_list
