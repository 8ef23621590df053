#pragma once

#include "corvane/namespace.h"
#include "platform/resource_ids.h"
#include "platform/ui/command.h"
#include "support/program/running_program.h"

// The station setup, the sideshot screen with the manual instrument and the export, as the scenarios work them.
namespace corvane::survey_ids {

inline constexpr ControlId kStationSetup{33233};
inline constexpr DialogId kSetupTypePage{21006};
inline constexpr ControlId kStation{427};
inline constexpr ControlId kInstrumentHeight{2954};
inline constexpr ControlId kBacksight{334};
inline constexpr ControlId kRowOptionButton{361};
inline constexpr ControlId kChooseAzimuth{57327};

inline constexpr ControlId kSideshot{32769};
inline constexpr DialogId kRoutineScreen{1898};
inline constexpr DialogId kManualShot{1859};
inline constexpr DialogId kPointPrompt{1858};
inline constexpr ControlId kPoint{446};
inline constexpr ControlId kTarget{2953};
inline constexpr ControlId kHorizontal{564};
inline constexpr ControlId kVertical{344};
inline constexpr ControlId kDistance{354};
/// The routine screen's action picker: its button stores.
inline const test::ControlPath kStore{ControlId{4128}, ControlId{3894}};

inline constexpr ControlId kExport{32855};
inline constexpr DialogId kExportFormatPage{1970};
inline constexpr ControlId kExportFormat{3989};
inline constexpr DialogId kFileChooser{15000};
inline constexpr ControlId kFileName{15003};

/// Sets the instrument up on a known point, oriented on a grid azimuth, through the setup wizard's pages.
inline void SetUpOnAzimuth(test::RunningProgram& program, const QString& station, const QString& height,
                           const QString& azimuth) {
  program.Expect(kSetupTypePage, [&program, station, height, azimuth] {
    program.Type(kStation, station);
    program.Type(kInstrumentHeight, height);
    program.Next();
    program.ExpectMenu(kChooseAzimuth);
    program.Click({kBacksight, kRowOptionButton});
    program.Type(kBacksight, azimuth);
    program.Next();
    program.Finish();
  });
  program.RunCommand(kStationSetup);
}

}  // namespace corvane::survey_ids
