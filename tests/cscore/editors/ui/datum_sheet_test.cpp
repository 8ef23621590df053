/*
 * Drives the datum sheet through a scripted surveyor and then checks what reached the record. A
 * test adds its records, calls Open to hand the database to the document, and queues the expected
 * messages and the sheet's script; only then does Edit bring the sheet up and play them. The cases
 * cover the turning of a transformation's direction, number ranges, names, grid files and sheets
 * that have nothing to offer.
 */
#include "cscore/editors/ui/datum/edit_datum_sheet.h"
#include "cscore/editors/ui/editors_kit.h"
#include "cscore/records/datum_records.h"
#include "geodesy/cartesian.h"

namespace cscore {
namespace {

constexpr DialogId kSheetLayout{100};
constexpr ControlId kName{1039};
constexpr ControlId kEllipsoid{1041};
constexpr ControlId kExportName{1042};
constexpr ControlId kTranslationX{1044};
constexpr ControlId kTranslationY{1046};
constexpr ControlId kTranslationZ{1048};
constexpr ControlId kScale{1012};
constexpr ControlId kToWgs84{2230};
constexpr ControlId kFromWgs84{2231};
constexpr ControlId kLatitudeFile{1054};
constexpr ControlId kLongitudeFile{1055};
constexpr ControlId kHeightFile{1056};
constexpr TextId kDatumNameTaken{210};
constexpr TextId kEnterANumber{235};
constexpr TextId kNameTooLong{336};
constexpr TextId kNoEllipsoids{312};

class DatumSheetTest : public EditorsTest {
 protected:
  // Two ellipsoids, so that a test can choose one other than the Bessel that Identity hands out.
  DatumSheetTest() {
    bessel = Add(std::make_unique<tEllipsoidRecord>(UserIdentity("Bessel"), 6377397.155, 6356078.963));
    Add(std::make_unique<tEllipsoidRecord>(UserIdentity("Clarke"), 6378206.4, 6356583.8));
  }
  tDatumIdentity Identity(const QString& name) { return {UserIdentity(name), false, bessel}; }

  tEllipsoidRecord* bessel = nullptr;
};

TEST_F(DatumSheetTest, SevenParametersTurnedTwiceComeBackExactlyAndAnEditIsInvertedByTheComponent) {
  auto* seven =
      Add(std::make_unique<tSevenParameterRecord>(Identity("Potsdam"), tMolodenskyRecord::kLocalToWgs84,
                                                  tVector3{582, 105, 414}, tVector3{1e-5, 2e-5, -3e-5}, 1.25));
  // Open moves the database into the document, so Add cannot be used after it. The record pointers
  // stay good because the document now holds the records.
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Picture("cscore-datum-seven-parameters");
    // The sheet shows the scale as parts per million away from 1: (1.25 - 1) * 1e6 = 250000.
    EXPECT_EQ(surveyor.Text(kScale), "250000");
    // The datum already has a name, so its name and ellipsoid are locked; a datum with an empty
    // name leaves the name open.
    EXPECT_FALSE(surveyor.IsEnabled(kName));
    EXPECT_FALSE(surveyor.IsEnabled(kEllipsoid));
    surveyor.Type(kScale, "2");
    surveyor.Type(kTranslationX, "582.123");
    surveyor.Click(kFromWgs84);
    // The 2 typed as parts per million is a factor of 1.000002. The expected values come from
    // inverting all seven parameters together, since with rotations and a scale the inverse
    // translation is not just the negated one.
    const geodesy::SevenParameters typed{{582.123, 105, 414}, {1e-5, 2e-5, -3e-5}, 1.000002};
    const geodesy::SevenParameters inverted = typed.Inverted();
    EXPECT_NEAR(surveyor.Text(kTranslationX).toDouble(), inverted.translation.x, 1e-6);
    EXPECT_NEAR(surveyor.Text(kScale).toDouble(), (inverted.scale - 1) * 1e6, 1e-6);
    surveyor.Click(kToWgs84);
    // Compared as text, so turning back has to bring up exactly what was typed. Inverting the
    // displayed inverse a second time could differ in the last digits.
    EXPECT_EQ(surveyor.Text(kTranslationX), "582.123");
    EXPECT_EQ(surveyor.Text(kScale), "2");
    surveyor.Click(kFromWgs84);
    surveyor.Click(kToWgs84);
    EXPECT_EQ(surveyor.Text(kTranslationX), "582.123");
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(seven).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(seven->GetDirection(), tMolodenskyRecord::kLocalToWgs84);
  EXPECT_EQ(seven->GetTranslation().x, 582.123);
  EXPECT_DOUBLE_EQ(seven->GetScaleFactor(), 1.000002);
}

TEST_F(DatumSheetTest, ASevenParameterScaleMustBeGivenAndWithinAQuarterOfAMillion) {
  auto* seven = Add(std::make_unique<tSevenParameterRecord>(Identity("Potsdam"), tMolodenskyRecord::kLocalToWgs84,
                                                            tVector3{582, 105, 414}, tVector3{}, 1.0));
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Type(kScale, "");
    // A message is announced before the step that raises it. The refused OK leaves the sheet open
    // with the focus in the faulty field, so the script can go on.
    surveyor.ExpectMessage(kEnterANumber);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kScale));
    surveyor.Type(kScale, "300000");
    surveyor.ExpectMessage("Value entered is too high\nEnter a value between\n-250000.000000 and 250000.000000.");
    surveyor.Ok();
    // The limit itself is allowed: 250000 parts per million is stored as 1 + 0.25 = 1.25.
    surveyor.Type(kScale, "250000");
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(seven).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_DOUBLE_EQ(seven->GetScaleFactor(), 1.25);
}

TEST_F(DatumSheetTest, AMolodenskyTurnNegatesTheTranslationsUnlessOneIsEmpty) {
  auto* molodensky = Add(
      std::make_unique<tMolodenskyRecord>(Identity("Old"), tMolodenskyRecord::kLocalToWgs84, tVector3{582, -105, 414}));
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Picture("cscore-datum-molodensky");
    // With translations alone the inverse is the negation: 582, -105, 414 becomes -582, 105, -414.
    surveyor.Click(kFromWgs84);
    EXPECT_EQ(surveyor.Text(kTranslationX).toDouble(), -582);
    EXPECT_EQ(surveyor.Text(kTranslationY).toDouble(), 105);
    // An empty field cannot be negated, so the turn is refused with a message and the choice falls
    // back to the direction that was set before.
    surveyor.Type(kTranslationZ, "");
    surveyor.ExpectMessage(kEnterANumber);
    surveyor.Click(kToWgs84);
    EXPECT_TRUE(surveyor.IsChecked(kFromWgs84));
    EXPECT_FALSE(surveyor.IsChecked(kToWgs84));
    // Just over the limit of 5000 metres either way, while -5000 below is still accepted.
    surveyor.Type(kTranslationZ, "5000.0001");
    surveyor.ExpectMessage("Value entered is too high\nEnter a value between\n-5000 and 5000.");
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kTranslationZ));
    surveyor.Type(kTranslationZ, "-5000");
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(molodensky).Edit(false, document), framework::DialogResult::Ok);
  // The record keeps the direction of the one turn that succeeded, together with the translations
  // as they stood on the sheet.
  EXPECT_EQ(molodensky->GetDirection(), tMolodenskyRecord::kWgs84ToLocal);
  EXPECT_EQ(molodensky->GetTranslation(), (tVector3{-582, 105, -5000}));
}

TEST_F(DatumSheetTest, ANewDatumMayNotTakeTheNameOfAnExistingOne) {
  Add(std::make_unique<tMolodenskyRecord>(Identity("Old"), tMolodenskyRecord::kLocalToWgs84, tVector3{1, 2, 3}));
  // An empty name and no ellipsoid make this a datum that is still to be filled in.
  auto* fresh = Add(std::make_unique<tMolodenskyRecord>(tDatumIdentity{UserIdentity(""), false, nullptr},
                                                        tMolodenskyRecord::kLocalToWgs84, tVector3{1, 2, 3}));
  Open();
  surveyor.Expect(kSheetLayout, [&] {
    EXPECT_TRUE(surveyor.IsEnabled(kName));
    // The checks run one after another and stop at the first that fails: the name, then the export
    // name, then the ellipsoid. Each OK below therefore raises a single message.
    surveyor.Type(kName, "Old");
    surveyor.Type(kExportName, "Older");
    surveyor.ExpectMessage(kDatumNameTaken);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kName));
    surveyor.Type(kName, "Newer");
    surveyor.Type(kExportName, "Old");
    surveyor.ExpectMessage(kDatumNameTaken);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kExportName));
    surveyor.Type(kExportName, "Newer");
    surveyor.ExpectMessage("An Ellipsoid Name must be selected.");
    surveyor.Ok();
    surveyor.Choose(kEllipsoid, "Clarke");
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(fresh).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(fresh->GetName(), "Newer");
  EXPECT_EQ(fresh->GetEllipsoid()->GetName(), "Clarke");
}

TEST_F(DatumSheetTest, ADatumGridTellsOfAMissingFileAndRefusesALongName) {
  AddResourceFile("north.dgf");
  AddResourceFile("longnames.dgf");
  auto* grid = Add(std::make_unique<tDatumGridRecord>(Identity("Grid"), "north.dgf", "east.dgf"));
  Open();
  // Only north.dgf and longnames.dgf were written, so the longitude file is missing. This is
  // reported as the sheet opens, hence ahead of the sheet's script.
  surveyor.ExpectMessage("Cannot find Datum Grid file " + directory + "/east.dgf");
  surveyor.Expect(kSheetLayout, [&] {
    surveyor.Picture("cscore-datum-grid");
    // The height list starts with an empty entry because a datum grid can do without a height
    // file; the record ends up with an empty name for it.
    EXPECT_EQ(surveyor.Entries(kHeightFile), (QStringList{"", "longnames.dgf", "north.dgf"}));
    EXPECT_EQ(surveyor.Text(kLatitudeFile), "north.dgf");
    EXPECT_EQ(surveyor.Text(kHeightFile), "");
    // The list offers the file, but OK refuses it: longnames has nine characters before the
    // extension, where north has five.
    surveyor.Choose(kLongitudeFile, "longnames.dgf");
    surveyor.ExpectMessage(kNameTooLong);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kLongitudeFile));
    surveyor.Choose(kLongitudeFile, "north.dgf");
    surveyor.Ok();
  });
  EXPECT_EQ(EntryOf(grid).Edit(false, document), framework::DialogResult::Ok);
  EXPECT_EQ(grid->GetLongitudeFile(), "north.dgf");
  EXPECT_EQ(grid->GetHeightFile(), "");
}

TEST_F(DatumSheetTest, ASheetWithNothingToOfferClosesAtOnce) {
  auto* regression = Add(std::make_unique<tMultipleRegressionRecord>(Identity("Regression"), "old.mrp"));
  Open();
  // No sheet is expected here. With no regression file in the directory, Edit gives its message
  // and returns Cancel by itself.
  surveyor.ExpectMessage("Directory " + directory + " does not contain any Multiple Regression files");
  EXPECT_EQ(EntryOf(regression).Edit(false, document), framework::DialogResult::Cancel);

  // The fixture's document already holds ellipsoids, so the case without one needs a document and
  // a database of its own, set up in the same two steps as Open.
  CVARNUDoc bare;
  auto models = std::make_unique<tGeolibDatabase>();
  auto* orphan = static_cast<tMolodenskyRecord*>(models->AddRecord(std::make_unique<tMolodenskyRecord>(
      tDatumIdentity{UserIdentity("Orphan"), false, nullptr}, tMolodenskyRecord::kLocalToWgs84, tVector3{})));
  bare.SetDatabase(std::move(models));
  bare.BuildRecordLists();
  surveyor.ExpectMessage(kNoEllipsoids);
  EXPECT_EQ(bare.EntryOf(orphan)->Edit(false, bare), framework::DialogResult::Cancel);
}

}  // namespace
}  // namespace cscore
