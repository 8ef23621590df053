#pragma once

namespace corvane {

/// The main frame's command: the angle-set routine, from a station whose backsight is known.
void RunRadialSideshots();

}  // namespace corvane
