#pragma once

#include "corvane/namespace.h"
#include "platform/resource_ids.h"
#include "platform/ui/command.h"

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

}  // namespace corvane::point_list
