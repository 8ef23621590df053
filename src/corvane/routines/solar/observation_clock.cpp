/*
 * Gives the two shared clock corrections their single definition and storage.
 */
#include "corvane/routines/solar/observation_clock.h"

namespace corvane {

int g_nHourOffset = 0;
double g_dTimeCorrection = 0;

}  // namespace corvane
