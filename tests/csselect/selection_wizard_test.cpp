/*
 * Walks the system selection wizard page by page and checks which pages follow which choice, when
 * Next and Finish are open, and what is kept afterwards. The fixture's Run builds a sheet over the
 * client's document and lets a script act as the user; once it returns, the sheet still answers
 * for the chosen system, datum, geoid and units. Finished choices are also written to the profile
 * section "Client", where a later run in the same test finds them, so the order of runs matters.
 * Tests that need recent systems write that section before the wizard starts.
 */
#include "cscore/entries/temporary_site_record.h"
#include "cscore/records/geoid_records.h"
#include "cscore/records/record_keys.h"
#include "csselect/profile.h"
#include "csselect/ui/load_geodetic_system_sheet.h"
#include "csselect/ui/select_altitude_reference.h"
#include "csselect/ui/select_coordinate_system_page.h"
#include "csselect/ui/select_datum_page.h"
#include "csselect/ui/select_geoid_model.h"
#include "csselect/ui/select_mru_page.h"
#include "csselect/ui/select_plane_projection.h"
#include "csselect/ui/select_site_page.h"
#include "csselect/ui/select_system_type_page.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/dialog_messages.h"
#include "selection_kit.h"
#include "support/surveyor.h"

namespace csselect {
namespace {

using framework::kIdWizardBack;
using framework::kIdWizardFinish;
using framework::kIdWizardNext;

constexpr ControlId kSiteType{2233};
constexpr ControlId kPlaneType{2237};
constexpr ControlId kDefaultProjectionType{2236};
constexpr ControlId kGeographicType{2234};
constexpr ControlId kNewSystem{2254};
// The same number as the default projection's button above: control ids are unique only within a
// page, so what an id reaches depends on the page that is showing.
constexpr ControlId kRecentDetails{2236};
constexpr ControlId kAboveEllipsoid{2214};
constexpr ControlId kUseCurrentUnits{2252};
constexpr ControlId kHorizontalUnits{2160};
constexpr ControlId kTMScale{1012};
constexpr ControlId kTMAutomatic{2242};
constexpr ControlId kTMLatitude{1070};
constexpr ControlId kConstantSeparation{2215};
constexpr ControlId kSeparation{1024};
constexpr cscore::TextId kTooHigh{229};
constexpr TextId kNoValidRecords{317};

// Also false when no page is active, since casting a null pointer gives null.
template <class Page>
bool Shows(const CLoadGeodeticSystemSheet& sheet) {
  return dynamic_cast<const Page*>(sheet.GetActivePage()) != nullptr;
}

QString NoGeoidKey() {
  return QString::fromLatin1(SharedNoGeoidRecord().GetKey());
}

// Reads the section that SelectionDocument gives the document as its profile section.
QString Stored(const QString& name) {
  return tLibraryProfile::GetString("Client", name);
}

class SelectionWizardTest : public testing::Test {
 protected:
  /// Runs the wizard over the document with the flags; whether the user finished.
  bool Run(std::uint32_t flags, const std::function<void(CLoadGeodeticSystemSheet&)>& script,
           const QString& initialKey = {}) {
    // The sheet is kept in the member so that a test can question it after it has closed. A second
    // run replaces it, and pointers taken from the first must not be used any more.
    sheet = std::make_unique<CLoadGeodeticSystemSheet>(client.document, initialKey, QByteArray(), flags);
    return surveyor.Run(*sheet, [&] { script(*sheet); }) == framework::DialogResult::Ok;
  }

  /// The page on a small handheld's screen and on the usual one, with no text cut or missing.
  void LookAt(const QString& name) {
    // The usual size comes last, so the rest of the script goes on with the page at that size.
    for (const auto& [size, suffix] : {std::pair{QSize(480, 560), "_small"}, std::pair{QSize(900, 700), ""}}) {
      surveyor.Resize(size);
      EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << name.toStdString() << suffix;
      EXPECT_THAT(surveyor.MissingTexts(), testing::IsEmpty()) << name.toStdString() << suffix;
      surveyor.Picture(name + suffix);
    }
  }

  test::Surveyor surveyor;
  SelectionDocument client;
  // Declared last and so destroyed first, while the document it was built over still exists.
  std::unique_ptr<CLoadGeodeticSystemSheet> sheet;
};

TEST_F(SelectionWizardTest, AZoneWhoseGeoidFileIsMissingAsksForAGeoidAndIsRememberedInTheCallersSection) {
  const QString zoneKey = client.Key(*client.small.zone);
  EXPECT_TRUE(Run(0, [&](CLoadGeodeticSystemSheet& wizard) {
    EXPECT_TRUE(Shows<CSelectSystemTypePage>(wizard));
    EXPECT_FALSE(surveyor.IsEnabled(kIdWizardBack));
    EXPECT_FALSE(surveyor.IsVisible(kDefaultProjectionType));  // the default projection is not allowed
    EXPECT_TRUE(surveyor.IsVisible(kPlaneType));
    surveyor.Next();
    ASSERT_TRUE(Shows<CSelectCoordinateSystemPage>(wizard));
    EXPECT_EQ(wizard.GetChosenSystem().get(), &client.Entry(*client.small.zone));
    // The zone's geoid grid cannot be read here, so a geoid must be chosen.
    EXPECT_TRUE(surveyor.IsEnabled(kIdWizardNext));
    EXPECT_FALSE(surveyor.IsEnabled(kIdWizardFinish));
    LookAt("csselect-zone-page");
    surveyor.Next();
    ASSERT_TRUE(Shows<CSelectGeoidModel>(wizard));
    EXPECT_FALSE(surveyor.IsEnabled(ControlId{2218}));  // no geoid model of the database can be read
    EXPECT_TRUE(surveyor.IsEnabled(kIdWizardFinish));
    LookAt("csselect-geoid-page");
    surveyor.Finish();
  }));
  EXPECT_EQ(sheet->BuildSystemKey(), zoneKey + "\n" + NoGeoidKey());
  // The system key is followed by the horizontal unit, the vertical unit and the altitude
  // reference, here 0, 0 and 3.
  EXPECT_EQ(Stored("Last Record 1"), zoneKey + "\n" + NoGeoidKey() + "\f0\f0\f3");
  EXPECT_EQ(Stored("Group"), zoneKey);
  // A geoid chosen by its key is stored behind a "$"; a constant separation is stored behind a "#"
  // instead.
  EXPECT_EQ(Stored("Geoid"), "$" + NoGeoidKey());
}

TEST_F(SelectionWizardTest, AZoneWithoutDatumAsksForOneNextAndAGeoidIsDroppedWhenTheCallerIgnoresThem) {
  const QString bareKey = client.Key(*client.bare);
  EXPECT_TRUE(Run(0, [&](CLoadGeodeticSystemSheet& wizard) {
    surveyor.Next();
    surveyor.Choose(ControlId{2240}, "Bare");
    EXPECT_TRUE(surveyor.IsEnabled(kIdWizardNext));
    surveyor.Next();
    ASSERT_TRUE(Shows<CSelectDatumPage>(wizard));
    EXPECT_TRUE(surveyor.IsEnabled(kIdWizardFinish));
    surveyor.Finish();
  }));
  // The key names the zone, the datum and the geoid in this order, because the zone brings no
  // datum of its own.
  EXPECT_EQ(sheet->BuildSystemKey(),
            bareKey + "\n" + QString::fromLatin1(sheet->GetChosenDatum()->BuildKey()) + "\n" + NoGeoidKey());

  // The zone's geoid grid cannot be read, but the caller takes no geoid for a zone.
  EXPECT_TRUE(Run(kIgnoresGeoid, [&](CLoadGeodeticSystemSheet& wizard) {
    // The first run left a recent system, so the wizard now opens on the recent page and has to be
    // told to choose a new system before the type page comes.
    surveyor.Click(ControlId{2254});
    surveyor.Next();
    surveyor.Next();
    ASSERT_TRUE(Shows<CSelectCoordinateSystemPage>(wizard));
    surveyor.Choose(ControlId{2240}, "Zone");
    EXPECT_TRUE(surveyor.IsEnabled(kIdWizardFinish));
    surveyor.Finish();
  }));
  // No geoid is chosen, yet the key still ends with the no-geoid record, so that the zone's own
  // unreadable grid is not taken.
  EXPECT_EQ(sheet->GetChosenGeoid(), nullptr);
  EXPECT_EQ(sheet->BuildSystemKey(), client.Key(*client.small.zone) + "\n" + NoGeoidKey());
}

TEST_F(SelectionWizardTest, TheCallersBlockStartsTheWizardOnItsZoneAndGivesAKeyedInSystemItsValues) {
  QByteArray block;
  ASSERT_EQ(client.document.LoadGeodeticSystem(client.path, client.Key(*client.bare), 0, block), tAutomationResult::Ok);
  // Built here rather than by Run, which passes no block.
  sheet = std::make_unique<CLoadGeodeticSystemSheet>(client.document, QString(), block, kAllowsDefaultProjection);
  // The block has to lead back to the very entry in the document's lists, not to a copy with equal
  // values.
  EXPECT_EQ(sheet->GetInitialSystem(), &client.Entry(*client.bare));
  EXPECT_EQ(surveyor.Run(*sheet,
                         [&] {
                           EXPECT_TRUE(surveyor.IsChecked(ControlId{2232}));
                           surveyor.Next();
                           ASSERT_TRUE(Shows<CSelectCoordinateSystemPage>(*sheet));
                           EXPECT_EQ(sheet->GetChosenSystem().get(), &client.Entry(*client.bare));
                           // Going back and taking the default projection must bring up the values
                           // of the caller's zone, so the script leaves that page without typing
                           // anything.
                           surveyor.Back();
                           surveyor.Click(kDefaultProjectionType);
                           surveyor.Next();
                           ASSERT_TRUE(Shows<CSelectTMProjection>(*sheet));
                           surveyor.Next();
                           surveyor.Finish();
                         }),
            framework::DialogResult::Ok);
  const auto* site = dynamic_cast<const tTMSiteRecord*>(sheet->GetChosenSystem()->GetDatabaseRecord());
  ASSERT_TRUE(site);
  // These are the numbers SelectionDocument gives the zone "Bare": false easting 500000, scale
  // 0.9996 and longitude 0.2. The longitude alone may differ by rounding.
  EXPECT_DOUBLE_EQ(site->m_FalseEasting, 500000);
  EXPECT_DOUBLE_EQ(site->m_Scale, 0.9996);
  EXPECT_NEAR(site->m_CentralLongitude, 0.2, 1e-12);
}

TEST_F(SelectionWizardTest, AnotherMethodOfTheDatumIsChosenInADialogOfItsOwn) {
  // The ellipsoid has to come from the document's own database. The one in the small database
  // belongs to other storage, so its counterpart is looked up by key.
  auto* ellipsoid = static_cast<tEllipsoidRecord*>(client.Entry(*client.small.ellipsoid).GetDatabaseRecord());
  // The same datum name on the same ellipsoid gives "Old datum" a second method, which is what
  // opens the method button; with a single method it stays grey.
  client.document.GetDatabase()->AddRecord(
      std::make_unique<tSevenParameterRecord>(tDatumIdentity{UserIdentity("Old datum"), false, ellipsoid},
                                              tMolodenskyRecord::kLocalToWgs84, tVector3{1, 2, 3}, tVector3{}, 1.0));
  // The pages choose from the document's lists, which have to be built again to hold the added
  // record.
  client.document.BuildRecordLists();
  EXPECT_TRUE(Run(0, [&](CLoadGeodeticSystemSheet& wizard) {
    surveyor.Click(kGeographicType);
    surveyor.Next();
    surveyor.Choose(ControlId{2178}, "Old datum");
    ASSERT_TRUE(surveyor.IsEnabled(ControlId{2242}));
    // Announced before the click, because the dialog opens within it and has to be answered there.
    surveyor.Expect(cscore::DialogId{224}, [&] {
      EXPECT_EQ(surveyor.Entries(ControlId{2178}).size(), 2);
      surveyor.Choose(ControlId{2178}, "Seven Parameter");
      surveyor.Ok();
    });
    surveyor.Click(ControlId{2242});
    EXPECT_EQ(surveyor.Text(ControlId{2243}), "Seven Parameter");
    ASSERT_TRUE(wizard.GetChosenDatum());
    EXPECT_EQ(wizard.GetChosenDatum()->GetKindCode(), tEntryKind::SevenParameter);
    surveyor.Next();
    surveyor.Finish();
  }));
  EXPECT_EQ(sheet->GetChosenDatum()->GetKindCode(), tEntryKind::SevenParameter);
  // The stored key is that of the chosen method, not of the method the datum was first shown with.
  EXPECT_EQ(Stored("Datum"), QString::fromLatin1(sheet->GetChosenDatum()->BuildKey()));
}

TEST_F(SelectionWizardTest, ARecentSystemFinishesOnTheFirstPageAndNewSystemGoesOnToTheSystemType) {
  const QString zoneKey = client.Key(*client.small.zone);
  // Of the three stored values only this one names a system that can be found: the second key
  // belongs to no record and the third cannot be read. The wizard therefore counts one recent
  // system.
  ASSERT_TRUE(tLibraryProfile::WriteString("Client", "Last Record 1", zoneKey + "\n" + NoGeoidKey() + "\f7\f1\f3"));
  ASSERT_TRUE(tLibraryProfile::WriteString("Client", "Last Record 2", "0061199999999\f0\f0\f3"));  // gone
  ASSERT_TRUE(tLibraryProfile::WriteString("Client", "Last Record 3", "$0 not a system\f0\f0\f3"));
  EXPECT_TRUE(Run(kReturnsUnits, [&](CLoadGeodeticSystemSheet& wizard) {
    ASSERT_TRUE(Shows<CSelectMRUPage>(wizard));
    EXPECT_EQ(wizard.GetRecentCount(), 1);
    EXPECT_TRUE(surveyor.IsEnabled(kIdWizardFinish));
    EXPECT_FALSE(surveyor.IsEnabled(kIdWizardNext));
    const auto& details = wizard.GetActivePage()->Item<framework::CEasyListCtrl>(kRecentDetails);
    QStringList rows;
    for (int row = 0; row < details.GetItemCount(); ++row) {
      // Joins the label and the value columns, so that a row reads as one text such as "Zone:
      // Zone".
      rows += details.GetItemText(row, 0) + details.GetItemText(row, 1);
    }
    EXPECT_TRUE(rows.contains("Zone: Zone")) << rows.join(u'|').toStdString();
    EXPECT_TRUE(rows.contains("Horizontal Units: US Survey Feet")) << rows.join(u'|').toStdString();
    LookAt("csselect-recent-page");

    surveyor.Click(kNewSystem);
    EXPECT_TRUE(surveyor.IsEnabled(kIdWizardNext));
    EXPECT_FALSE(surveyor.IsEnabled(kIdWizardFinish));
    surveyor.Next();
    EXPECT_TRUE(Shows<CSelectSystemTypePage>(wizard));
    surveyor.Back();
    // Choosing the recent system again turns the buttons round: Finish opens without any further
    // page.
    surveyor.Click(ControlId{2235});
    EXPECT_TRUE(surveyor.IsEnabled(kIdWizardFinish));
    surveyor.Finish();
  }));
  // The unit 7 comes from the stored value, as no units page was visited.
  EXPECT_EQ(sheet->GetUnits().GetHorizontalUnit(), 7);
  // The system is named again as the wizard names a choice with a geoid model; passed-over values stay.
  EXPECT_EQ(Stored("Last Record 1"), zoneKey + "\n\n" + NoGeoidKey() + "\f7\f1\f3");
  // The new text has an empty datum part and so differs from the old one. It is put in front and
  // moves the others down a place: the value that was second is now third.
  EXPECT_EQ(Stored("Last Record 3"), "0061199999999\f0\f0\f3");
}

TEST_F(SelectionWizardTest, FinishingWithAStoredSystemMovesItFirstAndOtherUnitsMakeAnotherValue) {
  // Each value is put in front, so storing A, B, C and D leaves D first.
  for (const QString& value : {"A\f0\f0\f3", "B\f0\f0\f3", "C\f0\f0\f3", "D\f0\f0\f3"}) {
    ASSERT_TRUE(tRecentSystemList::Store("Client", value));
  }
  EXPECT_EQ(tRecentSystemList::Read("Client"), (QStringList{"D\f0\f0\f3", "C\f0\f0\f3", "B\f0\f0\f3", "A\f0\f0\f3"}));
  // B is already in the list and moves from third to first: B, D, C, A. C with the unit 1 is a
  // different text, so it is added in front while the old C stays where it is.
  ASSERT_TRUE(tRecentSystemList::Store("Client", "B\f0\f0\f3"));
  ASSERT_TRUE(tRecentSystemList::Store("Client", "C\f1\f0\f3"));
  EXPECT_EQ(tRecentSystemList::Read("Client"),
            (QStringList{"C\f1\f0\f3", "B\f0\f0\f3", "D\f0\f0\f3", "C\f0\f0\f3", "A\f0\f0\f3"}));
  // An empty value ends the list, even with values after it.
  ASSERT_TRUE(tLibraryProfile::WriteString("Client", "Last Record 3", {}));
  EXPECT_EQ(tRecentSystemList::Read("Client").size(), 2);
}

TEST_F(SelectionWizardTest, AGeographicSystemAsksForTheAltitudeAndTheGeoidOnlyAboveMeanSeaLevel) {
  EXPECT_TRUE(Run(kAsksGeoid | kAltitudePage, [&](CLoadGeodeticSystemSheet& wizard) {
    surveyor.Click(kGeographicType);
    surveyor.Next();
    ASSERT_TRUE(Shows<CSelectDatumPage>(wizard));
    ASSERT_TRUE(wizard.GetChosenDatum());
    EXPECT_FALSE(surveyor.IsEnabled(ControlId{2242}));  // the datum has a single method
    LookAt("csselect-datum-page");
    surveyor.Next();
    ASSERT_TRUE(Shows<CSelectAltitudeReference>(wizard));
    EXPECT_TRUE(surveyor.IsEnabled(kIdWizardNext));  // mean sea level: the geoid page follows
    surveyor.Click(kAboveEllipsoid);
    EXPECT_TRUE(surveyor.IsEnabled(kIdWizardFinish));
    EXPECT_FALSE(surveyor.IsEnabled(kIdWizardNext));
    surveyor.Finish();
  }));
  // A geographic system has no zone or site, so the datum alone carries the choice.
  EXPECT_EQ(sheet->GetChosenSystem(), nullptr);
  EXPECT_EQ(sheet->GetUnits().GetHeightReference(), tAziParameters::kHeightAboveEllipsoid);
  // The key opens with a line break because its system part is empty and the datum comes second.
  EXPECT_TRUE(sheet->BuildSystemKey().startsWith("\n" + QString::fromLatin1(sheet->GetChosenDatum()->BuildKey())));
  // The default of -1 tells a value that was never stored from the stored 0.
  EXPECT_EQ(tLibraryProfile::GetInt("Client", "Altitude Reference", -1), 0);
}

TEST_F(SelectionWizardTest, AKeyedInTransverseMercatorSystemIsCheckedAsItIsLeftAndEndsOnTheDefaultDatum) {
  EXPECT_TRUE(Run(kAllowsDefaultProjection | kExcludesPlane, [&](CLoadGeodeticSystemSheet& wizard) {
    EXPECT_FALSE(surveyor.IsVisible(kPlaneType));
    surveyor.Click(kDefaultProjectionType);
    surveyor.Next();
    ASSERT_TRUE(Shows<CSelectTMProjection>(wizard));
    LookAt("csselect-tm-page");
    surveyor.Type(kTMScale, "2.0");
    // A refused value keeps the wizard on its page, so the following check must still find the
    // projection page.
    surveyor.ExpectMessage(kTooHigh);
    surveyor.Next();
    EXPECT_TRUE(Shows<CSelectTMProjection>(wizard));
    surveyor.Type(kTMScale, "0.9996");
    // The latitude can be judged only when it is not set automatically, so the box is cleared
    // first.
    surveyor.Check(kTMAutomatic, false);
    surveyor.Type(kTMLatitude, "100");
    surveyor.ExpectMessage(kTooHigh);
    surveyor.Next();
    EXPECT_TRUE(Shows<CSelectTMProjection>(wizard));
    // With the box checked again, the 100 still typed in the field no longer stops the page from
    // being left, and the site gets the latitude 0.
    surveyor.Check(kTMAutomatic, true);
    surveyor.Next();
    ASSERT_TRUE(Shows<CSelectGeoidModel>(wizard));
    surveyor.Click(kConstantSeparation);
    surveyor.Type(kSeparation, "25");
    surveyor.Finish();
  }));
  const auto* site = dynamic_cast<const tTMSiteRecord*>(sheet->GetChosenSystem()->GetDatabaseRecord());
  ASSERT_TRUE(site);
  EXPECT_DOUBLE_EQ(site->m_Scale, 0.9996);
  EXPECT_EQ(site->m_CentralLatitude, 0);
  // No datum page was shown, so the system takes the document's default datum.
  EXPECT_EQ(site->GetDatum(), client.document.FindDefaultDatum()->GetDatumRecord());
  EXPECT_DOUBLE_EQ(site->GetGeoidSeparation(), 25);
  // A keyed-in system has no record key; its key starts with "$1" for a transverse Mercator
  // projection and with "$0" for a plane one.
  EXPECT_TRUE(sheet->BuildSystemKey().startsWith("$1"));
  EXPECT_TRUE(sheet->BuildSystemKey().endsWith("\n" + QString::fromLatin1(SeparationKey(25))));
  // The separation is written with fifteen decimals.
  EXPECT_EQ(Stored("Geoid"), "#25.000000000000000");
}

TEST_F(SelectionWizardTest, AKeyedInPlaneSystemWithComputedParametersStoresNoCentreAndSaysSo) {
  EXPECT_TRUE(Run(0, [&](CLoadGeodeticSystemSheet& wizard) {
    surveyor.Click(kPlaneType);
    surveyor.Next();
    ASSERT_TRUE(Shows<CSelectPlaneProjection>(wizard));
    LookAt("csselect-plane-page");
    surveyor.Type(ControlId{1009}, "30000000");
    // 30000000 is refused and the page stays, so the next lines can correct the value in place.
    surveyor.ExpectMessage(kTooHigh);
    surveyor.Next();
    surveyor.Type(ControlId{1009}, "1000");
    surveyor.Click(ControlId{1106});  // northings count south
    surveyor.Next();
    ASSERT_TRUE(Shows<CSelectPlaneProjectionAdvanced>(wizard));
    // The parameters are computed unless the user clears this box, and the latitude field is
    // closed meanwhile.
    EXPECT_TRUE(surveyor.IsChecked(ControlId{2242}));
    EXPECT_FALSE(surveyor.IsEnabled(ControlId{1070}));
    LookAt("csselect-plane-advanced-page");
    surveyor.Next();
    ASSERT_TRUE(Shows<CSelectGeoidModel>(wizard));
    surveyor.Finish();
  }));
  const auto* site = dynamic_cast<const tPlaneSiteRecord*>(sheet->GetChosenSystem()->GetDatabaseRecord());
  ASSERT_TRUE(site);
  EXPECT_EQ(site->m_FalseNorthing, 1000);
  // Zeros stand in the site for the centre and the rotation, while the false northing and the
  // southward count that were typed are kept.
  EXPECT_EQ(site->m_CentralLatitude, 0);
  EXPECT_EQ(site->m_Rotation, 0);
  EXPECT_EQ(site->GetAziParameters().GetNorthingSouth(), 1);
  EXPECT_EQ(site->GetDatum(), client.document.FindDefaultDatum()->GetDatumRecord());
  // Kept in the library's common settings section, not in the client's.
  EXPECT_EQ(tLibraryProfile::GetInt(tLibraryProfile::kSettingsSection, "Advanced Plane", -1), 1);
  EXPECT_TRUE(sheet->BuildSystemKey().startsWith("$0"));
}

TEST_F(SelectionWizardTest, PageKeysStepThroughTheRecentSystemsAndStopAtEitherEnd) {
  const QString zoneKey = client.Key(*client.small.zone);
  const QString datumKey = QString::fromLatin1(client.document.FindDefaultDatum()->BuildKey());
  ASSERT_TRUE(tLibraryProfile::WriteString("Client", "Last Record 1", zoneKey + "\n" + NoGeoidKey() + "\f0\f0\f3"));
  // The empty system part makes this a geographic system, named by its datum alone.
  ASSERT_TRUE(
      tLibraryProfile::WriteString("Client", "Last Record 2", "\n" + datumKey + "\n" + NoGeoidKey() + "\f0\f0\f3"));
  EXPECT_TRUE(Run(0, [&](CLoadGeodeticSystemSheet& wizard) {
    auto& page = dynamic_cast<CSelectMRUPage&>(*wizard.GetActivePage());
    ASSERT_EQ(wizard.GetRecentCount(), 2);
    // Puts the focus on the details list, so that the keys reach the page from there.
    surveyor.Click(kRecentDetails);
    surveyor.Press(Qt::Key_PageUp);
    // The first system is already showing, so paging up must stay at 1 rather than wrap round to
    // the last.
    EXPECT_EQ(page.GetPosition(), 1);
    surveyor.Press(Qt::Key_Down);  // arrows page only in the arrows' own control
    EXPECT_EQ(page.GetPosition(), 1);
    surveyor.Press(Qt::Key_PageDown);
    EXPECT_EQ(page.GetPosition(), 2);
    // A geographic system comes back as its datum transformation.
    ASSERT_TRUE(wizard.GetChosenSystem());
    EXPECT_EQ(wizard.GetChosenSystem()->GetKindGroup(), tKindGroup::DatumMethod);
    surveyor.Press(Qt::Key_PageDown);
    EXPECT_EQ(page.GetPosition(), 2);
    surveyor.Finish();
  }));
  // The datum now stands in the system's place at the front, and the datum part behind it is
  // empty.
  EXPECT_EQ(sheet->BuildSystemKey(), datumKey + "\n\n" + NoGeoidKey());
}

TEST_F(SelectionWizardTest, TheUnitsPageGivesTheCallersUnitsWhenAsked) {
  // The caller's units lie in the flags as they do in the units word: 0x50000000 >> 28 is 5, the
  // horizontal unit, and the vertical unit is left at 0.
  constexpr std::uint32_t kMilesAndMetres = 0x50000000;
  EXPECT_TRUE(Run(kMilesAndMetres | kOffersCurrentUnits | kReturnsUnits, [&](CLoadGeodeticSystemSheet&) {
    surveyor.Click(kSiteType);
    // At most four steps, so a wizard that never reaches the units page fails the next check
    // instead of looping for ever.
    for (int page = 0; page < 4 && !Shows<CSelectDisplayUnits>(*sheet); ++page) surveyor.Next();
    ASSERT_TRUE(Shows<CSelectDisplayUnits>(*sheet));
    surveyor.Choose(kHorizontalUnits, 2);
    surveyor.Check(kUseCurrentUnits);
    EXPECT_FALSE(surveyor.IsEnabled(kHorizontalUnits));
    LookAt("csselect-units-page");
    surveyor.Finish();
  }));
  // The caller's unit 5 wins over the 2 chosen just before, because the box for the current units
  // was checked afterwards.
  EXPECT_EQ(sheet->GetUnits().GetHorizontalUnit(), 5);
  EXPECT_EQ(sheet->GetUnits().GetVerticalUnit(), 0);
  EXPECT_EQ(sheet->GetChosenSystem()->GetDisplayName(), "Quarry");
  EXPECT_EQ(Stored("Site"), client.Key(*client.document.GetSites().GetAt(0)->GetDatabaseRecord()));
}

TEST(SelectionWizardEmptyTest, ADatabaseWithNothingTheFlagsAllowEndsTheWizardWithAMessage) {
  test::Surveyor surveyor;
  CVARNUDoc document;
  document.SetDatabase(std::make_unique<tGeolibDatabase>());
  document.BuildRecordLists();
  // The database has no records, and the flags rule out geographic and plane systems, so no kind
  // of system is left to offer.
  CLoadGeodeticSystemSheet sheet(document, {}, {}, kExcludesGeographic | kExcludesPlane);
  // The message comes as soon as the wizard is up, which then closes by itself.
  surveyor.ExpectMessage(kNoValidRecords);
  // Called directly and without a script, as there is no page for a user to act on.
  const auto result = sheet.DoModal();
  EXPECT_NE(result, framework::DialogResult::Ok);
}

}  // namespace
}  // namespace csselect
