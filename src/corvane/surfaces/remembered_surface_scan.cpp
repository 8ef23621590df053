/*
 * Holds one set of scan values for the run of the program and ties each of its fields to a named
 * profile entry. RememberedSurfaceScan owns the set, and the callback that RememberSurfaceScan
 * registers asks for that same set each time it runs, so whatever was last changed through the
 * returned reference is what gets written.
 */
#include "corvane/surfaces/remembered_surface_scan.h"

#include "corvane/settings/profile_exchange.h"
#include "corvane/settings/remembered_values.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kScanDescription{4708};

/// The values with the defaults that a new program starts from.
struct StartingScanValues {
  // The other fields keep the defaults of SurfaceScanValues. The text is looked up when an object
  // is made, which is not before the first call of RememberedSurfaceScan.
  SurfaceScanValues values = {.description = LoadResourceString(kScanDescription)};
};

// One list serves reading and writing, so the two cannot disagree on a name. A new field needs its
// line here to last beyond the run, and renaming an entry cuts it off from the value already
// stored.
void Exchange(const ProfileSection& section, SurfaceScanValues& values) {
  section.Exchange("iSurfaceScanMethod", values.method);
  section.Exchange("sSurfaceScanDescription", values.description);
  section.Exchange("dSurfaceScanMinTargetRange", values.minTargetRange);
  section.Exchange("dSurfaceScanMaxTargetRange", values.maxTargetRange);
  section.Exchange("iSurfaceScanMaxTimeOnShots", values.maxTimeOnShots);
  section.Exchange("dSurfaceScanHorizAngleInterval", values.horizontalAngleInterval);
  section.Exchange("dSurfaceScanVertAngleInterval", values.verticalAngleInterval);
  section.Exchange("dSurfaceScanHorizDistInterval", values.horizontalDistanceInterval);
  section.Exchange("dSurfaceScanVertDistInterval", values.verticalDistanceInterval);
  section.Exchange("iSurfaceScanStorePtsChecked", values.storePoints);
  section.Exchange("iSurfaceScanDistStrPoint1", values.planePoint1);
  section.Exchange("iSurfaceScanDistStrPoint2", values.planePoint2);
  section.Exchange("iSurfaceScanDistStrPoint3", values.planePoint3);
  section.Exchange("iSurfaceScanAngleStrPoint1", values.cornerPoint1);
  section.Exchange("iSurfaceScanAngleStrPoint2", values.cornerPoint2);
  section.Exchange("iSurfaceScanAngleHA1", values.horizontalAngle1);
  section.Exchange("iSurfaceScanAngleZA1", values.zenithAngle1);
  section.Exchange("iSurfaceScanAngleHA2", values.horizontalAngle2);
  section.Exchange("iSurfaceScanAngleZA2", values.zenithAngle2);
}

}  // namespace

SurfaceScanValues& RememberedSurfaceScan() {
  static framework::RunMemory<StartingScanValues> remembered;
  return remembered->values;
}

void RememberSurfaceScan() {
  RememberWithTheGlobals(
      "surface scan", {.exchange = [](const ProfileSection& section) { Exchange(section, RememberedSurfaceScan()); }});
}

}  // namespace corvane
