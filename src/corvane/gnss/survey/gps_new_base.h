#pragma once

#include "corvane/namespace.h"
#include "rtk/rtk.h"

// A rover of the job's GNSS setup that now works against another base: the program takes the new base into the job on
// its own where it can, a known reference station or a network's virtual base, so that the survey goes on without
// being set up again. UI thread only.

namespace corvane {

class CCorvaneDoc;
class GnssSetup;

/// Waits as long as the active receiver says it needs to know the new base's antenna, with a progress dialog, then
/// reads the base's position and antenna from its status. False, after saying why and forgetting the job's GNSS
/// setup, when the status cannot be read.
[[nodiscard]] bool WaitForBaseAntenna(GnssSetup& gnss, LatLngHt& base, CAntenna& antenna);

/// Takes the base at the reported position, with the reported antenna, as the job's GNSS base: the known reference
/// station standing there when the receiver keeps a backup base, else a network's virtual base, stored as a new point.
/// False, with what the receiver library said shown, when neither can be taken; the quick-start survey is then left to
/// the caller.
[[nodiscard]] bool StoreNewBase(CCorvaneDoc& document, const LatLngHt& base, const CAntenna& antenna);

}  // namespace corvane
