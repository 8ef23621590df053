#pragma once

namespace corvane {

/// Whole hours that the program adds to its clock to give universal time, -12 to 12; shared by the screens that time
/// observations. Zero when the program starts, and not kept in the profile.
extern int g_nHourOffset;
/// Seconds, -1 to 1, by which the program's clock is corrected; zero when the program starts, not kept in the profile.
extern double g_dTimeCorrection;

}  // namespace corvane
