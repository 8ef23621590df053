/*
 * Exercises the engine's check of a projection record against its transformer, judging both the
 * returned verdict and the exact report lines. One test uses an engine that was given no record,
 * the other compares records that the engine itself filled in and then alters them field by field.
 * The second test depends on the order of mode, record, transformer and job record, since the
 * record to compare comes out of an engine that is already set up.
 */
#include "corvane/coordsys/projection_engine.h"
#include "support/program/coordinate_systems.h"

namespace corvane {
namespace {

using testing::ElementsAre;

TEST(ProjectionSelfCheck, AMapModeWithoutRecordOrTransformerFails) {
  CProjectionEngine engine;
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  // The old entry has to be gone afterwards: the check replaces the list and does not append to
  // it.
  QStringList lines{"left over"};
  EXPECT_FALSE(engine.CheckProjectionAgainstTransformer({}, lines));
  EXPECT_THAT(lines, ElementsAre("==============", "Projection Test Results", "!!  Transformer is not set", "", "----",
                                 "No Map Projection Record"));

  // Another mode without a transformer asks for none.
  engine.SetHorizontalMode(2);
  EXPECT_TRUE(engine.CheckProjectionAgainstTransformer({}, lines));
  EXPECT_THAT(lines, ElementsAre("==============", "Projection Test Results", "", "----", "No Localization setup"));
}

TEST(ProjectionSelfCheck, TheRecordInForceAgreesWithItsTransformerAndWithItsOwnJobRecord) {
  for (const auto& job : {test::Utm32(), test::Utm32OnBessel(), test::WithSite(test::Utm32OnBessel())}) {
    CProjectionEngine engine;
    engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
    engine.SetRecord(test::RecordsOf(job));
    ASSERT_TRUE(engine.InitTransformer());
    CCvanProjectionRecord given;
    ASSERT_TRUE(engine.FillJobProjectionRecord(given));

    QStringList lines;
    EXPECT_TRUE(engine.CheckProjectionAgainstTransformer(given, lines)) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[2].endsWith("records match.")) << lines[2].toStdString();
    EXPECT_EQ(lines[5], "Map Projection Record");

    // The comparison heeds letter case and a difference of 1e-9. Near 500000, neighbouring doubles
    // lie about 6e-11 apart, so the small addition is not rounded away.
    given.m_strDatumName = given.m_strDatumName.toLower();
    given.m_dOriginEast += 1e-9;
    EXPECT_FALSE(engine.CheckProjectionAgainstTransformer(given, lines));
    // The first six lines are the ordinary report, so the differences start at index 6.
    EXPECT_THAT(lines.mid(6), ElementsAre("! m_strDatumName bust", "! m_dOriginEast bust"));

    // The record's kind is listed before its option.
    ASSERT_TRUE(engine.FillJobProjectionRecord(given));
    given.m_wProjectionRecordType = static_cast<std::uint16_t>(given.m_wProjectionRecordType + 1);
    // Flipping one bit changes the option whatever it held before.
    given.m_wOption = static_cast<decltype(given.m_wOption)>(given.m_wOption ^ 0x40);
    EXPECT_FALSE(engine.CheckProjectionAgainstTransformer(given, lines));
    EXPECT_THAT(lines.mid(6), ElementsAre("! m_wProjectionRecordType bust", "! m_wOption bust"));
  }
}

}  // namespace
}  // namespace corvane
