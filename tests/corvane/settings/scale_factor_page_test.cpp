/*
 * Drives the scale factor page of the program settings through a scripted user and checks what
 * reaches the job's projection. An edit takes two steps: the scale dialog hands its choice to the
 * page, which marks it as not yet applied, and confirming the settings then writes it to the job.
 * A nested dialog's script is registered before the click that opens it.
 */
#include "corvane/coordsys/job_projection.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/projection_record.h"
#include "settings_screen.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kEdit{1039};
constexpr ControlId kSummary{1148};
constexpr DialogId kScaleSettings{21393};
constexpr ControlId kModeMenu{4027};
constexpr ControlId kCombined{57329};
constexpr ControlId kFactor{345};

class ScaleFactorPage : public testing::Test {
 protected:
  CHvnProjection& Projection() { return job.GetCurrentSetup().GetProjectionEngine(); }

  /// On the scale page: the edit button's dialog, set to a fixed combined factor.
  void EditToFixedFactor(const QString& factor) {
    surveyor.Expect(kScaleSettings, [this, factor] {
      // The menu choice is registered first, because the click on the next line opens the menu
      // that asks for it.
      surveyor.ExpectMenu(kCombined);
      surveyor.Click(kModeMenu);
      surveyor.Type(kFactor, factor);
      surveyor.Ok();
    });
    surveyor.Click(kEdit);
  }

  /// Opens the settings from their command on the scale factor page.
  void Run(const test::Surveyor::Script& script) { test_settings::OpenSettingsOn(surveyor, "Scale factor", script); }

  JobBuilder job;
  test::Surveyor surveyor;
};

TEST_F(ScaleFactorPage, AnEditedScaleIsMarkedUntilTheSettingsAreConfirmed) {
  Run([&] {
    EXPECT_TRUE(surveyor.Text(kSummary).startsWith("The job uses no scale factor"));
    EditToFixedFactor("0.9998");
    EXPECT_TRUE(surveyor.Text(kSummary).contains("0.999800"));
    EXPECT_TRUE(surveyor.Text(kSummary).contains("Not yet applied"));
    // Nothing reaches the job before the settings are confirmed.
    EXPECT_EQ(Projection().GetScaleMode(), static_cast<int>(ScaleMode::None));
    surveyor.Ok();
    ASSERT_FALSE(surveyor.IsOpen(test_settings::kSettingsLayout));
  });
  EXPECT_EQ(Projection().GetScaleMode(), static_cast<int>(ScaleMode::Fixed));
  // A missing factor reads as 0 here, which fails the comparison instead of reading an empty
  // optional.
  EXPECT_NEAR(Projection().GetFixedScaleFactor().value_or(0), 0.9998, 1e-12);
}

TEST_F(ScaleFactorPage, AScaleThatTheJobCannotStoreIsSaidSo) {
  constexpr TextId kNotStored{8984};
  Run([&] {
    EditToFixedFactor("0.9998");
    // Created after the edit, so that only confirming the settings meets the full disk.
    const test::FullDisk disk(0);
    surveyor.ExpectMessage(kNotStored);
    surveyor.Ok();
  });
  job.Reopen();
  EXPECT_EQ(Projection().GetScaleMode(), static_cast<int>(ScaleMode::None));
}

TEST_F(ScaleFactorPage, CancellingTheScaleDialogShowsTheJobsScaleAgain) {
  Projection().SetScaleMode(static_cast<int>(ScaleMode::Fixed), 0.9995, {kUnset, kUnset, kUnset});
  Run([&] {
    surveyor.Expect(kScaleSettings, [&] {
      surveyor.Type(kFactor, "0.9991");
      surveyor.Ok();
    });
    surveyor.Click(kEdit);
    EXPECT_TRUE(surveyor.Text(kSummary).contains("0.999100"));
    // Cancelling this second dialog also drops the pending 0.9991 from the first one, so the page
    // falls back to the job's 0.9995 and loses its mark.
    surveyor.Expect(kScaleSettings, [&] { surveyor.Cancel(); });
    surveyor.Click(kEdit);
    EXPECT_TRUE(surveyor.Text(kSummary).contains("0.999500"));
    EXPECT_FALSE(surveyor.Text(kSummary).contains("Not yet applied"));
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
