/*
 * Checks what tCsibSystem reads from a block: display settings, zone orientation, false origin and
 * whether there is a projection or geoid. BlockOf has the engine write the blocks, and the
 * constructor opens each one in a context that the system holds until it is destroyed. Contexts
 * are few and shared by the whole process, so the fixture closes them all around each test and
 * BlockOf gives back the one it uses.
 */
#include "cscore/records/csib_system.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace cscore {
namespace {

using geodesy::DisplaySetting;

// Direction bytes as the engine stores them. The defaults give a plain north and east grid, so a
// test names only the direction it turns.
struct Display {
  std::uint8_t northing = geodesy::kNorthOrEast;
  std::uint8_t easting = geodesy::kNorthOrEast;
  std::uint8_t azimuth = geodesy::kNorthOrEast;
};

/// A block written by the engine itself: a transverse Mercator zone, or no projection.
QByteArray BlockOf(const Display& display, bool projected) {
  geodesy::tCsibDefinition definition;
  // The engine's number for feet differs from that of the records: 2 here comes back as 1 from
  // GetHorizontalUnit.
  definition[DisplaySetting::HorizontalUnit] = 2;  // feet
  definition[DisplaySetting::NorthingDirection] = display.northing;
  definition[DisplaySetting::EastingDirection] = display.easting;
  definition[DisplaySetting::AzimuthOrigin] = display.azimuth;
  if (projected) {
    definition.projection.kind = geodesy::ProjectionKind::TransverseMercator;
    definition.projection.head = {.origin = {0, 0.3}, .falseOrigin = {10'000'000, 500'000}, .scaleFactor = 0.9996};
  }
  geodesy::csibSetSearchDirectories({});
  const auto handle = geodesy::csibCreateFromDefinition(definition);
  EXPECT_TRUE(handle);
  // EXPECT does not stop the test, so the handle is checked again before it is used. The empty
  // array then leads to a closed system in the caller.
  if (!handle) return {};
  const auto bytes = geodesy::csibWriteBlock(*handle, true);
  // Closed before returning, so that the context is free again for the system the caller is about
  // to open.
  EXPECT_EQ(geodesy::csibClose(*handle), geodesy::Status::Ok);
  return bytes ? QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()))
               : QByteArray();
}

class CsibSystemTest : public testing::Test {
 protected:
  void SetUp() override { geodesy::csibCloseAll(); }
  void TearDown() override { geodesy::csibCloseAll(); }
};

TEST_F(CsibSystemTest, TheDisplayAndTheZonesQuadrantComeFromTheBlock) {
  struct Case {
    Display display;
    std::int32_t northingSouth;
    std::int32_t eastingWest;
    std::int32_t quadrant;
  };
  // Quadrants: 1 south and west, 2 north and east, 3 south and east, 4 north and west.
  for (const auto& [display, northingSouth, eastingWest, quadrant] : {
           // Engine directions are 1 for north or east, 2 for south or west and 0 for not given;
           // the records use 0 and 1. So {2, 1} gives a northing flag of 1, an easting flag of 0
           // and quadrant 3.
           Case{{1, 1}, 0, 0, 2},
           Case{{1, 2}, 0, 1, 4},
           Case{{2, 1}, 1, 0, 3},
           Case{{2, 2}, 1, 1, 1},
           Case{{2, 0}, 1, 1, 1},  // a south grid without an easting direction counts west
           Case{{0, 0}, 0, 0, 2},
       }) {
    // Cast to int because a stream prints a uint8_t as a character.
    SCOPED_TRACE(testing::Message() << int(display.northing) << " " << int(display.easting));
    const tCsibSystem system(BlockOf(display, true), "/tmp");
    ASSERT_FALSE(system.IsClosed());
    EXPECT_EQ(system.GetDisplay().GetNorthingSouth(), northingSouth);
    EXPECT_EQ(system.GetDisplay().GetEastingWest(), eastingWest);
    EXPECT_EQ(system.GetOrientation().m_Quadrant, quadrant);
    EXPECT_EQ(system.GetDisplay().GetHorizontalUnit(), 1) << "feet";
  }
}

TEST_F(CsibSystemTest, SouthAzimuthsTurnTheZoneAndAProjectionGivesItsFalseOrigin) {
  // Only the azimuth is turned. The half turn comes from it alone, and the false origin keeps its
  // sign and size.
  const tCsibSystem south(BlockOf({.azimuth = geodesy::kSouthOrWest}, true), "/tmp");
  EXPECT_EQ(south.GetDisplay().GetSouthAzimuth(), 1);
  EXPECT_EQ(south.GetOrientation().m_Kind, tZoneOrientation::kHalfTurn);
  EXPECT_EQ(south.GetOrientation().m_FalseNorthing, 10'000'000);
  EXPECT_EQ(south.GetOrientation().m_FalseEasting, 500'000);
  EXPECT_TRUE(south.HasMapProjection());
  EXPECT_FALSE(south.HasGeoid());
  EXPECT_EQ(south.GetParameters().m_FalseNorthing, 10'000'000);

  // Without a projection there is no false origin to take, so both values are zero.
  const tCsibSystem geographic(BlockOf({}, false), "/tmp");
  EXPECT_EQ(geographic.GetOrientation().m_Kind, tZoneOrientation::kUnchanged);
  EXPECT_FALSE(geographic.HasMapProjection());
  EXPECT_EQ(geographic.GetOrientation().m_FalseNorthing, 0);
  EXPECT_EQ(geographic.GetOrientation().m_FalseEasting, 0);
}

TEST_F(CsibSystemTest, ABlockThatDoesNotOpenAnswersNoAndAClosedSystemFreesItsContext) {
  const tCsibSystem broken("not a block", "/tmp");
  EXPECT_TRUE(broken.IsClosed());
  EXPECT_FALSE(broken.HasMapProjection() || broken.HasHorizontalAdjustment() || broken.HasVerticalAdjustment() ||
               broken.HasLocalHelmert());
  EXPECT_EQ(broken.GetDisplay().GetHorizontalUnit(), 0);
  EXPECT_FALSE(broken.GetParameters().IsComplete());
  // A lone surrogate has no valid encoding as a file name, so the system stays closed although its
  // block is good.
  EXPECT_TRUE(tCsibSystem(BlockOf({}, true), QString(QChar(0xD800))).IsClosed()) << "a folder without a name";

  // Written before the loop, because writing a block needs a free context as well.
  const QByteArray block = BlockOf({}, true);
  std::vector<std::unique_ptr<tCsibSystem>> open;
  for (int count = 0; count < geodesy::kContextCount; ++count) {
    open.push_back(std::make_unique<tCsibSystem>(block, "/tmp"));
    EXPECT_FALSE(open.back()->IsClosed());
  }
  EXPECT_TRUE(tCsibSystem(block, "/tmp").IsClosed()) << "the engine has five contexts";
  // Destroying one system frees its context, and the same block that was just refused opens again.
  open.pop_back();
  EXPECT_FALSE(tCsibSystem(block, "/tmp").IsClosed());
}

}  // namespace
}  // namespace cscore
