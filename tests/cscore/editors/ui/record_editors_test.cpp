/*
 * Runs the ellipsoid dialog and the coordinate-system group dialog with a scripted user and checks
 * what reaches the records. A test first queues its script with surveyor.Expect and then calls
 * Edit on the record's list entry, so the script acts on the open dialog and the checks after Edit
 * see the returned result and the stored values. Inside a script, ExpectMessage comes before the
 * key press or Ok that raises the message. The fixture fills a database, hands it to the document
 * and installs the editors, and the tests then share its surveyor, document and record pointers.
 */
#include "cscore/editors/ui/record_editors.h"

#include <QApplication>

#include "cscore/document/app_manager.h"
#include "cscore/document/document.h"
#include "cscore/editors/ui/edit_ellipsoid.h"
#include "cscore/editors/ui/edit_zone_group.h"
#include "cscore/entries/record_array.h"
#include "cscore/records/records_kit.h"
#include "support/surveyor.h"

namespace cscore {
namespace {

constexpr DialogId kEllipsoidLayout{1067};
constexpr DialogId kGroupLayout{1087};
constexpr ControlId kName{1041};
constexpr ControlId kExportName{1043};
constexpr ControlId kSemiMajorAxis{1045};
constexpr ControlId kSemiMinorAxis{1047};
constexpr ControlId kFlattening{1048};
constexpr ControlId kEccentricity{1051};
constexpr ControlId kGroupName{1090};
constexpr ControlId kGroupExportName{2152};
constexpr ControlId kHorizontalUnits{1003};
constexpr TextId kNameMissing{143};
constexpr TextId kNameTaken{168};
constexpr TextId kEccentricityOutOfRange{236};
constexpr TextId kFlatteningOutOfRange{237};

constexpr double kWgs84SemiMajorAxis = 6378137.0;
constexpr double kWgs84SemiMinorAxis = 6356752.314245179;

/// A document of two ellipsoids and two coordinate-system groups, with the editors installed.
class RecordEditorsTest : public testing::Test {
 protected:
  // The records go in while the database is still a local owner. Moving the owner into the
  // document leaves the records where they are, so the pointers kept in bessel and group stay
  // usable.
  RecordEditorsTest() {
    auto database = std::make_unique<tGeolibDatabase>();
    bessel = Add(*database, std::make_unique<tEllipsoidRecord>(UserIdentity("Bessel"), 6377397.155, 6356078.963));
    Add(*database, std::make_unique<tEllipsoidRecord>(UserIdentity("Clarke"), 6378206.4, 6356583.8));
    group = Add(*database, std::make_unique<tZoneGroupRecord>(UserIdentity("Europe"), tAziParameters()));
    Add(*database, std::make_unique<tZoneGroupRecord>(UserIdentity("Africa"), tAziParameters()));
    document.SetDatabase(std::move(database));
    document.BuildRecordLists();
    InstallRecordEditors();
    surveyor.ActivateEachDialog();
  }
  // SetRecordEditor is a free function that takes no document, so an installed editor is not tied
  // to this fixture. Each kind is therefore reset to null before the next test.
  ~RecordEditorsTest() override {
    for (const tKindGroup kind : {tKindGroup::Ellipsoid, tKindGroup::Geoid, tKindGroup::DatumMethod,
                                  tKindGroup::ZoneGroup, tKindGroup::Zone, tKindGroup::Site}) {
      SetRecordEditor(kind, nullptr);
    }
  }

  // Ownership passes to the database. The cast only restores the concrete type of the pointer that
  // comes back, which callers borrow and must not delete.
  template <class Kind>
  static Kind* Add(tGeolibDatabase& database, std::unique_ptr<Kind> record) {
    return static_cast<Kind*>(database.AddRecord(std::move(record)));
  }
  // The result is dereferenced unchecked, so the record must already be in the lists made by
  // BuildRecordLists.
  CVARNURecord& EntryOf(const tGeolibDatabaseRecord* record) { return *document.EntryOf(record); }

  test::Surveyor surveyor;
  CVARNUDoc document;
  tEllipsoidRecord* bessel = nullptr;
  tZoneGroupRecord* group = nullptr;
};

TEST_F(RecordEditorsTest, AFlatteningTypedBeforeOkIsAppliedFirstAndASecondOkStoresIt) {
  CVARNURecord& entry = EntryOf(bessel);
  surveyor.Expect(kEllipsoidLayout, [&] {
    surveyor.Picture("cscore-ellipsoid");
    surveyor.Type(kSemiMajorAxis, "6378137");
    // This field holds the inverse flattening: 6378137 * (1 - 1 / 298.257223563) gives the minor
    // axis of about 6356752.3142 expected below.
    surveyor.Type(kFlattening, "298.257223563");
    surveyor.Ok();
    EXPECT_TRUE(surveyor.IsOpen(kEllipsoidLayout));
    EXPECT_EQ(surveyor.Text(kEccentricity), "0.081819190842622");
    // The first Ok only turned the pending flattening into an eccentricity and a minor axis. The
    // record must still hold Bessel's own axis until the second one.
    EXPECT_EQ(bessel->GetSemiMajorAxis(), 6377397.155);
    surveyor.Ok();
  });
  EXPECT_EQ(entry.Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(bessel->GetSemiMajorAxis(), kWgs84SemiMajorAxis);
  // The major axis was typed and is compared exactly, while the minor axis comes out of a
  // calculation and needs a tolerance.
  EXPECT_NEAR(bessel->GetSemiMinorAxis(), kWgs84SemiMinorAxis, 1e-8);
}

TEST_F(RecordEditorsTest, DerivedValuesOutOfRangeAreRefusedAndZeroMakesASphere) {
  CVARNURecord& entry = EntryOf(bessel);
  surveyor.Expect(kEllipsoidLayout, [&] {
    const QString flattening = surveyor.Text(kFlattening);
    // Enters one bad value, commits it with Return and checks that the dialog stays open, the
    // focus stays on the field, and the minor axis and flattening show what they did before. The
    // original flattening text is captured once, so all three calls compare with the same starting
    // state.
    const auto refuse = [&](ControlId field, const QString& text, TextId message) {
      surveyor.Type(field, text);
      surveyor.ExpectMessage(message);
      surveyor.Press(Qt::Key_Return);
      EXPECT_TRUE(surveyor.IsOpen(kEllipsoidLayout));
      EXPECT_EQ(surveyor.Text(kSemiMinorAxis), "6356078.963");
      EXPECT_EQ(surveyor.Text(kFlattening), flattening);
      EXPECT_TRUE(surveyor.HasFocus(field));
    };
    refuse(kFlattening, "-1", kFlatteningOutOfRange);
    refuse(kFlattening, "100001", kFlatteningOutOfRange);
    // The minor axis is a * sqrt(1 - e * e). With e = 1.5 the root would be taken of -1.25, so no
    // ellipsoid exists.
    refuse(kEccentricity, "1.5", kEccentricityOutOfRange);

    // With e = 0 the minor axis equals the major one. The inverse flattening of a sphere would be
    // a division by zero, so the field shows 0 instead.
    surveyor.Type(kEccentricity, "0");
    surveyor.Press(Qt::Key_Tab);
    EXPECT_EQ(surveyor.Text(kSemiMinorAxis), surveyor.Text(kSemiMajorAxis));
    EXPECT_EQ(surveyor.Text(kFlattening), "0");
    EXPECT_EQ(surveyor.Text(kEccentricity), "0.0");
    surveyor.Cancel();
  });
  EXPECT_EQ(entry.Edit(false, document), framework::DialogResult::Cancel);
  EXPECT_EQ(bessel->GetSemiMinorAxis(), 6356078.963);
}

TEST_F(RecordEditorsTest, OkRefusesMissingOrTakenNamesAndAxesOutOfRange) {
  CVARNURecord& entry = EntryOf(bessel);
  surveyor.Expect(kEllipsoidLayout, [&] {
    surveyor.Type(kExportName, "");
    surveyor.ExpectMessage(kNameMissing);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kExportName));
    // The record's own name is typed back and must not count as taken, since only other records
    // can clash.
    surveyor.Type(kExportName, "Bessel");
    surveyor.Type(kName, "Clarke");
    surveyor.ExpectMessage(kNameTaken);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kName));
    surveyor.Type(kName, "Bessel");
    surveyor.Type(kSemiMajorAxis, "6299999");
    surveyor.ExpectMessage("Value entered is too low\nEnter a value between\n6300000.000000 and 6400000.000000.");
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kSemiMajorAxis));
    surveyor.Type(kSemiMajorAxis, "6377397.155");
    // The upper limit of the minor axis is the major axis now in the dialog, not the fixed
    // 6400000. 6377398 is refused because it exceeds 6377397.155, so the major axis has to be
    // restored first.
    surveyor.Type(kSemiMinorAxis, "6377398");
    surveyor.ExpectMessage("Value entered is too high\nEnter a value between\n6300000.000000 and 6377397.155000.");
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kSemiMinorAxis));
    surveyor.Type(kSemiMinorAxis, "6356078.963");
    surveyor.Ok();
  });
  EXPECT_EQ(entry.Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(bessel->GetName(), "Bessel");
}

TEST_F(RecordEditorsTest, AReadOnlyEllipsoidSaysSoAndStoresNothing) {
  CVARNURecord& entry = EntryOf(bessel);
  surveyor.Expect(kEllipsoidLayout, [&] {
    EXPECT_EQ(surveyor.Title(), "Ellipsoid Properties    [Read Only]");
    for (const ControlId field : {kName, kExportName, kSemiMajorAxis, kSemiMinorAxis, kFlattening, kEccentricity}) {
      EXPECT_FALSE(surveyor.IsEnabled(field));
    }
    surveyor.Ok();
  });
  EXPECT_EQ(entry.Edit(true, document), framework::DialogResult::Ok);
  EXPECT_EQ(bessel->GetSemiMinorAxis(), 6356078.963);
}

TEST_F(RecordEditorsTest, AGroupNameMustDifferFromOthersInItsOwnLetterCase) {
  CVARNURecord& entry = EntryOf(group);
  // Three values that the script never touches are given to the group, to prove that storing new
  // names leaves its other parameters alone.
  group->SetDefaultParameters([] {
    tAziParameters parameters;
    parameters.SetSouthAzimuth(1);
    parameters.SetNorthingSouth(1);
    parameters.SetHorizontalUnit(7);
    return parameters;
  }());
  surveyor.Expect(kGroupLayout, [&] {
    surveyor.Picture("cscore-zone-group");
    EXPECT_FALSE(surveyor.IsVisible(kHorizontalUnits));
    surveyor.Type(kGroupName, "Africa");
    surveyor.ExpectMessage(kNameTaken);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kGroupName));
    // "AFRICA" passes beside the existing "Africa", so names are compared with case. The export
    // name is checked separately and is refused until it differs too.
    surveyor.Type(kGroupName, "AFRICA");
    surveyor.Type(kGroupExportName, "Africa");
    surveyor.ExpectMessage(kNameTaken);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kGroupExportName));
    surveyor.Type(kGroupExportName, "AFRICA");
    surveyor.Ok();
  });
  EXPECT_EQ(entry.Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(group->GetName(), "AFRICA");
  EXPECT_EQ(group->GetExportName(), "AFRICA");
  const tAziParameters& kept = group->GetDefaultParameters();
  EXPECT_EQ(kept.GetSouthAzimuth(), 1);
  EXPECT_EQ(kept.GetNorthingSouth(), 1);
  EXPECT_EQ(kept.GetHorizontalUnit(), 7);
}

TEST_F(RecordEditorsTest, ANewGroupTakesTheDefaultUnitsEvenWhenCancelled) {
  GetAppManager().SetDistanceUnit(1, false);
  // Empty names make the existing group look like a new one to the editor.
  group->SetName({});
  group->SetExportName({});
  CVARNURecord& entry = EntryOf(group);
  surveyor.Expect(kGroupLayout, [&] { surveyor.Cancel(); });
  EXPECT_EQ(entry.Edit(false, document), framework::DialogResult::Cancel);
  // The unit is written to the record although the dialog was cancelled, so opening it is enough
  // to change the group.
  EXPECT_EQ(group->GetDefaultParameters().GetHorizontalUnit(), 1);
  // The distance unit belongs to the application and outlives the fixture, so it is set back to 0.
  // The checks above do not stop the test when they fail, so this line is still reached.
  GetAppManager().SetDistanceUnit(0, false);
}

TEST_F(RecordEditorsTest, AReadOnlyGroupDisablesItsNamesAndWritesThemBackUnchanged) {
  CVARNURecord& entry = EntryOf(group);
  surveyor.Expect(kGroupLayout, [&] {
    EXPECT_EQ(surveyor.Title(), "Coordinate System Group Parameters    [Read Only]");
    EXPECT_FALSE(surveyor.IsEnabled(kGroupName));
    EXPECT_FALSE(surveyor.IsEnabled(kGroupExportName));
    surveyor.Ok();
  });
  // A read-only dialog closed with Ok still reports Ok, so callers can't take that result as a
  // sign of a change.
  EXPECT_EQ(entry.Edit(true, document), framework::DialogResult::Ok);
  EXPECT_EQ(group->GetName(), "Europe");
}

}  // namespace
}  // namespace cscore
