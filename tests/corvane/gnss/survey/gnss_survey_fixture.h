#pragma once

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_screens.h"
#include "corvane/frame/command_table.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "corvane/jobdata/ui/cogo_prompt_all.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {

/// The program's GNSS point prompt, as the frame hands it to the document.
struct GnssPromptScreens : JobScreens {
  bool AskForGnssPointDetails(CNewGpsPoint& point, const QString& title) override {
    return corvane::AskForGnssPointDetails(point, title);
  }
};

/// A job on UTM zone 32, with the simulated receiver connected as the active one and an antenna 2 m high on it.
class GnssSurvey : public rtk::test::ReceiverLibraryTest {
 protected:
  GnssSurvey() {
    job.SetScreens(&screens);
    job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
        static_cast<int>(HorizontalProjectionMode::MapProjection));
    EXPECT_TRUE(job.CoordinateSystem().StoreProjection(::test::RecordsOf(::test::Utm32()), {}));
    GetSettings().m_general.operatingMode = OperatingMode::Gnss;
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_surveying.activeMapEnterButtonTopoShot = false;
    job.AddPoint("99", {500000, 5760000, 40});
    GetJobDocument()->NextNames().lastGnssPoint = "99";
    receiver = rtkSetActiveInstrument(rtkGetDefaultInstrumentName());
    CAntenna antenna;
    antenna.SetUnknownAntenna(2);
    antenna.m_brand = rtkGetSerialNumber(receiver);  // set up for this receiver
    EXPECT_EQ(rtkSetReceiverAntenna(receiver, antenna), rtkReceiverError::Ok);
    EXPECT_EQ(rtkOpenCom(receiver), rtkReceiverError::Ok);
    RecordGnssSetup();
  }
  ~GnssSurvey() override { job.SetScreens(nullptr); }

  static constexpr ControlId kOccupationAccept{807};

  /// Records the active receiver as the job's rover, without a base, so that the routines measure autonomous
  /// positions without the quick-start survey.
  void RecordGnssSetup() {
    GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
    CAntenna antenna;
    ASSERT_EQ(rtkGetReceiverAntenna(receiver, antenna), rtkReceiverError::Ok);
    CRtkReceiverInfo info;
    ASSERT_EQ(rtkGetReceiverInfo(receiver, info), rtkReceiverError::Ok);
    const std::optional<GnssReceiverIdentity> identity = FindGnssReceiverIdentity(rtkGetActiveInstrumentName(), info);
    ASSERT_TRUE(identity);
    ASSERT_TRUE(gnss.SetGnssRoverReceiver(*identity, {}));
    gnss.m_roverAntenna = antenna;
  }

  /// Runs the command as its tile does, with the point name that it is to propose first.
  static void RunFromTheMenu(ControlId command, const QString& firstName = {}) {
    if (!firstName.isEmpty()) GetJobDocument()->NextNames().currentPoint = firstName;
    CommandTable commands;
    RegisterGnssCommands(commands);
    EXPECT_TRUE(commands.Run(command));
  }

  /// The job as the command table hands it to the screens it opens.
  [[nodiscard]] JobHandle Job() { return {job, GetSettings()}; }

  /// Waits until the occupation screen has a position to accept.
  void WaitForPosition() {
    EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kOccupationAccept); }));
  }

  JobBuilder job;
  GnssPromptScreens screens;
  ::test::Surveyor surveyor;
  ReceiverHandle receiver = nullptr;
};

}  // namespace corvane
