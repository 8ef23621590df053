#include "instruments/drivers/robotic/qseries.h"

#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "instruments/drivers/aspect/aspect_common.h"
#include "instruments/drivers/robotic/marlin.h"
#include "platform/files/bytes.h"
#include "support/instruments/instrument_kit.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

/// The active instrument is a Q-Series with the given lines in its section, on a cable where nothing answers.
class QSeriesTest : public testing::Test {
 protected:
  explicit QSeriesTest(const QStringList& settings = {}) : m_wire(brand::kMorwickQx, 0, settings) {}

  CMorwickQx& Driver() const { return dynamic_cast<CMorwickQx&>(*iGetInstrument(test::WiredInstrument::kName)); }

 private:
  test::InstrumentLibrary m_library;
  test::TestDriver m_driver{brand::kMorwickQx, MakeDriver<CMorwickQx>};
  test::WiredInstrument m_wire;
};

TEST_F(QSeriesTest, ANewInstrumentHasTheDefaultsAndWaitsUnconnectedForTheInstrument) {
  const QSeriesSettings settings = Driver().Settings();
  EXPECT_EQ(settings.m_link.m_radioChannel, 1);
  EXPECT_EQ(settings.m_link.m_radioNetworkId, 1);
  EXPECT_EQ(settings.m_link.m_iLinkType, 0);
  EXPECT_EQ(settings.m_link.m_circleAdjustment, 0);
  // The program's registration with the server is made once and kept.
  EXPECT_NE(settings.m_link.m_unlockCode, 0u);
  EXPECT_EQ(static_cast<std::uint32_t>(Driver().Section().GetInt("UnlockCode", 0)), settings.m_link.m_unlockCode);
  EXPECT_EQ(settings.m_directReflex.m_maximumDistance, 300);
  EXPECT_EQ(settings.m_search.m_horizontalRange, 20);

  // Nothing answers on the cable: the link layers are tried in turn, and the instrument stays unconnected.
  EXPECT_TRUE(
      test::Eventually([this] { return Driver().GetConnectionState() == QSeriesConnectionState::MQX_CON_WAITING; }));
  EXPECT_EQ(iGetLastError(iGetInstrument(test::WiredInstrument::kName)), InstError::PortNotOpen);
  EXPECT_FALSE(Driver().Initialize()) << "the watching runs already";
  EXPECT_TRUE(Driver().SafeShutdown());

  const std::vector<ModelChoice> models = Driver().GetModelChoices();
  ASSERT_EQ(models.size(), 1u);
  EXPECT_EQ(models[0].m_name, "Q-Series");
  EXPECT_EQ(models[0].m_model, 0);
  // Until the instrument says otherwise, it is taken for a robotic one.
  EXPECT_EQ(Driver().GetCaps(InstCaps::AutoLock), 1u);
  EXPECT_EQ(Driver().GetCaps(InstCaps::ContinuousShotIntervalMs), 1u);
  EXPECT_EQ(Driver().GetCaps(InstCaps::QuickDistanceMeterStop), 0u);
}

TEST_F(QSeriesTest, SendingTheSettingsWhileUnconnectedLeavesNoSettingsError) {
  const InstrumentHandle instrument = iGetInstrument(test::WiredInstrument::kName);
  ASSERT_EQ(iGetLastError(instrument), InstError::PortNotOpen);
  iSendSettingsToInstrument(instrument);
  EXPECT_EQ(iGetLastError(instrument), InstError::None);
}

class QSeriesSectionTest : public QSeriesTest {
 protected:
  QSeriesSectionTest()
      : QSeriesTest({"UnlockCode=-5", "CircleAdjustment=0.25", "RadioChannel=7", "RadioNetworkId=12", "LinkType=1",
                     "EdmMode=2", "TargetType=1", "TrackLightSpeed=1", "MaximumDistance=850.5", "SnapToTargetOff=1",
                     "ServoKnobSpeed=1"}) {}
};

TEST_F(QSeriesSectionTest, TheSectionGivesTheSettingsAndTheFileBlockCarriesAllButTheRegistration) {
  const QSeriesSettings read = Driver().Settings();
  EXPECT_EQ(read.m_link.m_unlockCode, 0xFFFFFFFBu);
  EXPECT_DOUBLE_EQ(read.m_link.m_circleAdjustment, 0.25);
  EXPECT_EQ(read.m_link.m_radioChannel, 7);
  EXPECT_EQ(read.m_link.m_radioNetworkId, 12);
  EXPECT_EQ(read.m_link.m_iLinkType, 1);
  EXPECT_EQ(read.m_edm.m_edmMode, 2);
  EXPECT_EQ(read.m_edm.m_targetType, 1);
  EXPECT_EQ(read.m_edm.m_trackLightSpeed, 1);
  EXPECT_DOUBLE_EQ(read.m_directReflex.m_maximumDistance, 850.5);
  EXPECT_TRUE(read.m_search.m_snapToTargetOff);
  EXPECT_EQ(read.m_search.m_servoKnobSpeed, 1);

  // Written at an offset, the block leaves what stands before it alone.
  const QString path = test::WriteFile("qx.ins", QByteArray(5, 'x'));
  ASSERT_TRUE(iSaveInstrumentToFile(test::WiredInstrument::kName, path, 5));
  const QByteArray bytes = test::ReadFile(path);
  EXPECT_EQ(bytes.first(5), QByteArray(5, 'x'));
  ByteReader block(bytes);
  block.Seek(5);
  EXPECT_EQ(block.Read<std::int32_t>(), 7);
  EXPECT_EQ(block.Read<std::int32_t>(), 2);  // the EDM page's block starts with the EDM mode
  // Version, six numbers, three distances and two flags, six numbers, then channel, network and link type.
  EXPECT_EQ(bytes.size(), 5 + 4 + 6 * 4 + 3 * 8 + 2 * 4 + 6 * 4 + 3 * 4);
  ByteReader tail(bytes);
  tail.Seek(bytes.size() - 12);
  EXPECT_EQ(tail.Read<std::int32_t>(), 7);
  EXPECT_EQ(tail.Read<std::int32_t>(), 12);
  EXPECT_EQ(tail.Read<std::int32_t>(), 1);

  QSeriesSettings changed = read;
  changed.m_link.m_radioChannel = 3;
  changed.m_edm.m_edmMode = 0;
  changed.m_directReflex.m_maximumDistance = 40;
  Driver().StoreSettings(changed);
  ASSERT_TRUE(iLoadInstrumentFromFile(test::WiredInstrument::kName, path, 5));
  EXPECT_EQ(Driver().Settings().m_link.m_radioChannel, 7);
  EXPECT_EQ(Driver().Settings().m_edm.m_edmMode, 2);
  EXPECT_DOUBLE_EQ(Driver().Settings().m_directReflex.m_maximumDistance, 850.5);
  EXPECT_EQ(Driver().Settings().m_link.m_unlockCode, 0xFFFFFFFBu);
}

TEST_F(QSeriesTest, AFileBlockOfAnotherVersionOrCutShortChangesNothing) {
  for (const QByteArray& block : {QByteArray::fromHex("06000000"), QByteArray::fromHex("0700000001000000")}) {
    const QString path = test::WriteFile("qx.ins", block);
    EXPECT_FALSE(iLoadInstrumentFromFile(test::WiredInstrument::kName, path, 0));
    EXPECT_EQ(Driver().Settings().m_edm.m_edmMode, 0);
  }
}

TEST_F(QSeriesTest, TheTargetTypeIsKeptUnconnectedAndOnlyReflectorlessShotsAreChecked) {
  EXPECT_TRUE(Driver().SetEdmType(TargetTypes::Prism));
  EXPECT_FALSE(Driver().SetEdmType(TargetTypes::LongRangeReflectorless));
  EXPECT_FALSE(Driver().SetEdmType(TargetTypes::Unknown));
  EXPECT_EQ(Driver().GetEdmType(), TargetTypes::Prism);
  EXPECT_TRUE(Driver().SetEdmType(TargetTypes::Reflectorless));
  EXPECT_EQ(Driver().GetEdmType(), TargetTypes::Reflectorless);
  EXPECT_EQ(Driver().Settings().m_edm.m_targetType, 1);

  // Without a known scan range every shot passes; angles alone never need the check.
  CShotData shot(kShotSlopeDistance);
  shot.m_slopeDistance = 0.0005;
  EXPECT_TRUE(Driver().CheckOnDRData(shot));
  CShotData angles(kShotHorizontalAngle);
  EXPECT_TRUE(Driver().CheckOnDRData(angles));
}

class QSeriesPagesTest : public QSeriesTest {
 protected:
  QSeriesPagesTest() : QSeriesTest({"TrackLightSpeed=2", "ServoKnobSpeed=1", "MaximumDistance=1000"}) {}
};

TEST_F(QSeriesPagesTest, TheSettingsPagesOfAnUnconnectedInstrumentKeepWhatTheSurveyorSets) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTabs{1066};
  constexpr ControlId kVersion{5161};
  constexpr ControlId kChangeName{5159};
  constexpr ControlId kTrackLight{1073};
  constexpr ControlId kTrackLightSpeed{5155};
  constexpr ControlId kTracking{5164};
  constexpr ControlId kDirectReflex{1056};
  constexpr ControlId kMinimumDistance{5165};
  constexpr ControlId kMaximumDistance{5166};
  constexpr ControlId kSnapToTargetOff{5167};
  constexpr ControlId kHorizontalRange{5147};
  constexpr ControlId kFastKnobs{5198};
  constexpr TextId kFarthestNotBeyondNearest{1517};
  constexpr TextId kEnterWholeNumber{9002};

  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    // The screen opens on the tab that was last accepted.
    surveyor.Choose(kTabs, LoadResourceString(TextId{1551}));
    EXPECT_EQ(surveyor.Text(kVersion), "No instrument detected");
    EXPECT_FALSE(surveyor.IsEnabled(kChangeName));
    surveyor.Picture("qseries_general");

    surveyor.Choose(kTabs, LoadResourceString(TextId{1539}));
    // Whether the instrument has the third speed is not known until it is connected: the stored speed stands.
    EXPECT_EQ(surveyor.Entries(kTrackLightSpeed).size(), 3);
    EXPECT_FALSE(surveyor.IsVisible(kTrackLightSpeed));
    surveyor.Check(kTrackLight);
    EXPECT_TRUE(surveyor.IsVisible(kTrackLightSpeed));
    surveyor.Check(kTracking);
    surveyor.Check(kDirectReflex);
    surveyor.Picture("qseries_edm");

    surveyor.Choose(kTabs, LoadResourceString(TextId{1529}));
    surveyor.Type(kMinimumDistance, "200");
    surveyor.Type(kMaximumDistance, "200");
    surveyor.Picture("qseries_direct_reflex");
    surveyor.ExpectMessage(kFarthestNotBeyondNearest);
    surveyor.Ok();
    surveyor.Type(kMaximumDistance, "1000");

    surveyor.Choose(kTabs, LoadResourceString(TextId{1579}));
    EXPECT_TRUE(surveyor.IsEnabled(kFastKnobs));
    surveyor.Check(kSnapToTargetOff);
    surveyor.Type(kHorizontalRange, "91");
    surveyor.Picture("qseries_search");
    surveyor.ExpectMessage(kEnterWholeNumber);
    surveyor.Ok();
    surveyor.Type(kHorizontalRange, "45");
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(iGetInstrument(test::WiredInstrument::kName), true, true));

  const QSeriesSettings settings = Driver().Settings();
  EXPECT_TRUE(settings.m_edm.m_trackLightOn);
  EXPECT_EQ(settings.m_edm.m_trackLightSpeed, 2);
  EXPECT_EQ(Driver().Section().GetInt("TrackLightSpeed", 0), 2);
  EXPECT_EQ(settings.m_search.m_servoKnobSpeed, 1);
  EXPECT_EQ(Driver().Section().GetInt("ServoKnobSpeed", 0), 1);
  EXPECT_EQ(settings.m_edm.m_edmMode, 2);
  EXPECT_EQ(settings.m_edm.m_targetType, 1);
  EXPECT_EQ(settings.m_directReflex.m_minimumDistance, 200);
  EXPECT_EQ(settings.m_directReflex.m_maximumDistance, 1000);
  EXPECT_TRUE(settings.m_search.m_snapToTargetOff);
  EXPECT_EQ(settings.m_search.m_horizontalRange, 45);
  EXPECT_EQ(Driver().Section().GetInt("SnapToTargetOff", 0), 1);
  EXPECT_EQ(Driver().Section().GetDouble("MinimumDistance", 0), 200);
}

TEST(RoboticDrivers, BothArePickedFromTheListsOfBrandsAndModels) {
  const test::InstrumentLibrary library;
  CCustomComboBox brands;
  iLoadComboBoxWithBrand(brands, false);
  EXPECT_GE(brands.FindItemData(brand::kMorwickQx), 0);
  // The Marlin is a model of the family, which is one brand to the surveyor.
  ASSERT_GE(brands.FindItemData(brand::kOrvalis), 0);
  EXPECT_EQ(brands.GetLBText(brands.FindItemData(brand::kOrvalis)), "Orvalis Precision");

  CCustomComboBox models;
  iFillModelCombo(models, brand::kOrvalis);
  EXPECT_GE(models.FindItemData(aspect::kMarlinModel), 0);
  EXPECT_EQ(models.FindItemData(aspect::kOrvalisModel), -1) << "a model without a driver is not offered";
  iFillModelCombo(models, brand::kMorwickQx);
  ASSERT_EQ(models.GetCount(), 1);
  EXPECT_EQ(models.GetLBText(0), "Q-Series");

  ASSERT_TRUE(iRegisterInstrument("Robot", brand::kOrvalis, aspect::kMarlinModel, {}));
  EXPECT_NE(dynamic_cast<CCvMarlin*>(iGetInstrument("Robot")), nullptr);
  ASSERT_TRUE(iRegisterInstrument("Quick", brand::kMorwickQx, 0, {}));
  EXPECT_NE(dynamic_cast<CMorwickQx*>(iGetInstrument("Quick")), nullptr);
}

// The brand list and an instrument's own description (the first line of its communication log) name the maker as the
// surveyor knows it: the Q / W Series by its own name, and every model of the family as the family.
TEST(RoboticDrivers, EachDriverNamesItsBrandAsTheListDoes) {
  const test::InstrumentLibrary library;
  CCustomComboBox brands;
  iLoadComboBoxWithBrand(brands, false);
  ASSERT_GE(brands.FindItemData(brand::kMorwickQx), 0);
  EXPECT_EQ(brands.GetLBText(brands.FindItemData(brand::kMorwickQx)), "Morwick Q / W Series");

  struct Case {
    const char* name;
    int brand;
    int model;
    const char* described;
  };
  for (const Case& c : {Case{"Quick", brand::kMorwickQx, 0, "Morwick Q / W Series Q-Series [Quick]"},
                        Case{"Robot", brand::kOrvalis, aspect::kMarlinModel, "Orvalis Precision ASPECT 50/55 [Robot]"},
                        Case{"Seven", brand::kOrvalis, aspect::kAspect7, "Orvalis Precision ASPECT 7/7+ [Seven]"},
                        Case{"Motor", brand::kOrvalis, aspect::kMotorised, "Orvalis Precision"}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(iRegisterInstrument(c.name, c.brand, c.model, {}));
    const CInstHeader* header = iGetInstrumentHeader(c.name);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetInstBrandName(), iGetBrandName(c.brand));
    EXPECT_TRUE(iDescribeInstrument(iGetInstrument(c.name)).contains(c.described))
        << iDescribeInstrument(iGetInstrument(c.name)).toStdString();
  }
}

TEST(MarlinPages, TheLaserPointerAndTheTrackLightGiveWayToEachOtherWithADirectReflexTarget) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTabs{1066};
  constexpr ControlId kVersion{5161};
  constexpr ControlId kDirectReflex{1056};
  constexpr ControlId kLaserPointer{5260};
  constexpr ControlId kTrackLight{1073};
  constexpr ControlId kHorizontalRange{5147};
  const auto tab = [](unsigned text) { return LoadResourceString(TextId{text}); };

  const test::WiredInstrument wire(brand::kMarlin, aspect::kMarlinModel);
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kTabs, tab(1551));
    EXPECT_EQ(surveyor.Text(kVersion), "No instrument detected");
    surveyor.Picture("marlin_general");
    surveyor.Choose(kTabs, tab(1639));
    surveyor.Check(kTrackLight);
    surveyor.Picture("marlin_lights");
    surveyor.Choose(kTabs, tab(1539));
    surveyor.Check(kDirectReflex);
    EXPECT_FALSE(surveyor.IsEnabled(kLaserPointer)) << "the track light is on";
    surveyor.Choose(kTabs, tab(1639));
    surveyor.Check(kTrackLight, false);
    surveyor.Choose(kTabs, tab(1539));
    EXPECT_TRUE(surveyor.IsEnabled(kLaserPointer));
    surveyor.Check(kLaserPointer);
    surveyor.Picture("marlin_edm");
    surveyor.Choose(kTabs, tab(1639));
    EXPECT_FALSE(surveyor.IsEnabled(kTrackLight)) << "the laser pointer is on";
    surveyor.Choose(kTabs, tab(1579));
    surveyor.Type(kHorizontalRange, "120");
    surveyor.Picture("marlin_search");
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  const auto& marlin = dynamic_cast<CCvMarlin&>(*iGetInstrument(test::WiredInstrument::kName));
  const MarlinSettings settings = marlin.Settings();
  EXPECT_EQ(settings.m_edm.m_targetType, 1);
  EXPECT_TRUE(settings.m_edm.m_laserPointer);
  EXPECT_FALSE(settings.m_lights.m_trackLightOn);
  EXPECT_EQ(settings.m_search.m_horizontalRange, 120);
  EXPECT_EQ(marlin.Section().GetInt("HorizontalSearchRange", 0), 120);
}

TEST_F(QSeriesTest, TheCollimationPageWorksOnlyOnTheScreenOpenedForTheCollimation) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTabs{1066};
  constexpr ControlId kOptical{5172};
  constexpr ControlId kTracker{5173};
  constexpr ControlId kCompensator{5169};
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kTabs, LoadResourceString(TextId{1531}));
    for (const ControlId button : {kOptical, kTracker, kCompensator}) EXPECT_FALSE(surveyor.IsEnabled(button));
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(iGetInstrument(test::WiredInstrument::kName), true, true));
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_TRUE(surveyor.IsEnabled(kOptical));
    EXPECT_TRUE(surveyor.IsEnabled(kTracker)) << "an instrument not yet connected is taken for one that tracks";
    surveyor.Picture("qseries_collimation");
    surveyor.Cancel();
  });
  (void)iShowSettingsCollimationDlg(iGetInstrument(test::WiredInstrument::kName), true);
  EXPECT_FALSE(surveyor.IsOpen(kSettingsScreen));
}

TEST(QSeriesNodeDescriptor, TheNameAndLinkLayerComeFromTheirTags) {
  const struct {
    const char* text;
    NodeDescriptor node;
  } cases[] = {
      {"<N>QX-3011</N><LL>4</LL>", {"QX-3011", 4}}, {"junk<LL> 2 </LL>more<N>A</N><N>B</N>", {"A", 2}},
      {"<N>no layer</N>", {"no layer", -1}},        {"<LL>5</LL>", {"", 5}},
      {"<N>open only<LL>x</LL>", {"", -1}},
  };
  for (const auto& [text, node] : cases) EXPECT_EQ(ParseNodeDescriptor(text), node) << text;
}

}  // namespace
}  // namespace instruments
