// The wall that the surface-scan tests with real drivers scan: three points of it north of the station, and the scan
// of it that the surveyor sets up from the command.
#pragma once

#include <functional>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/robotic/scan/surface_scan_data_manager.h"
#include "corvane/robotic/ui/robotic_commands.h"
#include "corvane/robotic/ui/scan/surface_scan_wizard.h"
#include "corvane/setup/current_setup.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane::wall_scan {

inline constexpr ControlId kSurfaceScan{33164};
inline constexpr DialogId kSetupPage{20731};
inline constexpr ControlId kMethod{3015};
inline constexpr ControlId kPlanePoints[]{ControlId{3047}, ControlId{3048}, ControlId{3049}};
inline constexpr ControlId kAcross{3017};
inline constexpr ControlId kUp{3018};
inline constexpr ControlId kStorePoint{490};

inline constexpr auto kPatience = std::chrono::seconds(30);
inline constexpr double kWallNorth = 10;  ///< Metres north of the station.

/// Occupies the station "1", with the wall's corners W1 and W2 4 m apart and W3 1 m above W1; the scan's points go to
/// the layer "Wall". The scan's commands are registered in `commands`.
inline void SetUpBeforeTheWall(StationJob& job, CommandTable& commands) {
  job.AddPoint("1", {5000, 5000, 100});
  job.AddPoint("W1", {4998, 5000 + kWallNorth, 100});
  job.AddPoint("W2", {5002, 5000 + kWallNorth, 100});
  job.AddPoint("W3", {4998, 5000 + kWallNorth, 101});
  job.GetCurrentSetup().Initialise();
  job.Occupy("1");
  RememberedLayerNames().surfaceScan = "Wall";
  RegisterRoboticCommands(commands);
}

/// Runs the scan of the wall from its command, by distances 2 m across and 1 m up, storing its points from "100" on;
/// `whileScanning` runs meanwhile, and the wizard is finished once the scan has ended.
inline void ScanTheWall(test::Surveyor& surveyor, CommandTable& commands,
                        const std::function<void(CSurfaceScanDataManager&)>& whileScanning) {
  surveyor.Expect(kSetupPage, [&] {
    auto& wizard = dynamic_cast<CSurfaceScanWizard&>(surveyor.Front());
    surveyor.Choose(kMethod, "By distances");
    for (int i = 0; i < 3; ++i) surveyor.Type(kPlanePoints[i], QString("W%1").arg(i + 1));
    surveyor.Type(kAcross, "2");
    surveyor.Type(kUp, "1");
    surveyor.Next();
    surveyor.Check({kStorePoint, kRowCheckBox});
    surveyor.Type(kStorePoint, "100");
    surveyor.Next();
    whileScanning(wizard.GetState());
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return !wizard.GetState().m_workerRunning; }, kPatience));
    surveyor.Finish();
  });
  commands.Run(kSurfaceScan);
}

}  // namespace corvane::wall_scan
