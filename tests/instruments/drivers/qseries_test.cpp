#include "instruments/drivers/robotic/qseries.h"

#include "platform/files/bytes.h"
#include "support/instruments/instrument_kit.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

/// The active instrument is a Q-Series with the given lines in its section, and no packet-link server installed.
class QSeriesTest : public testing::Test {
 protected:
  explicit QSeriesTest(const QStringList& settings = {}) : m_wire(brand::kMorwickQx, 0, settings) {}

  CMorwickQx& Driver() const { return dynamic_cast<CMorwickQx&>(*iGetInstrument(test::WiredInstrument::kName)); }

 private:
  test::InstrumentLibrary m_library;
  test::TestDriver m_driver{brand::kMorwickQx, MakeDriver<CMorwickQx>};
  test::WiredInstrument m_wire;
};

TEST_F(QSeriesTest, ANewInstrumentHasTheDefaultsAndWaitsUnconnectedWithoutAServer) {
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

  // Without the outside server there is nothing to connect through; the instrument stays unconnected.
  EXPECT_EQ(Driver().GetConnectionState(), QSeriesConnectionState::MQX_CON_UNKNOWN);
  EXPECT_EQ(iGetLastError(iGetInstrument(test::WiredInstrument::kName)), InstError::PortNotOpen);
  EXPECT_FALSE(Driver().Initialize());
  EXPECT_FALSE(Driver().SmartConnect());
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
