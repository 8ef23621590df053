/*
 * Checks the calculations behind the sky plot and the signal bars without opening a window.
 * Satellites made by one helper go through the placing, stacking or row-building code, and the
 * tests read back pixels, order and rows. The tests that place satellites use one circle of radius
 * 100 around (150, 120).
 */
#include <gtest/gtest.h>

#include <numbers>

#include "corvane/gnss/ui/status/sat_strength_ctrl.h"
#include "corvane/gnss/ui/status/satellites_ctrl.h"

namespace corvane {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kRadius = 100;
constexpr QPoint kCentre{150, 120};

// Angles are in radians. The direction counts anticlockwise from east, so pi / 2 is north; the
// zenith distance is 0 overhead and pi / 2 at the horizon.
CSvInfo Satellite(rtkSvSystem system, int number, double direction, double zenith, bool used = false,
                  double signal = 40) {
  CSvInfo satellite;
  satellite.m_system = system;
  satellite.m_number = number;
  satellite.m_direction = direction;
  satellite.m_zenithDistance = zenith;
  satellite.m_used = used;
  satellite.m_signal = signal;
  return satellite;
}

QPoint PlaceOf(const CSvInfo& satellite) {
  CSvDrawingInfo info;
  info.Set(satellite, kRadius, kCentre);
  return info.m_place;
}

TEST(SkyPlot, ZenithIsTheCentreTheHorizonTheRimAndNorthUp) {
  EXPECT_EQ(PlaceOf(Satellite(rtkSvSystem::Gps, 1, 0, 0)), kCentre);
  // Screen y grows downwards, so north is a negative offset. The distance from the centre grows
  // evenly with the zenith distance: pi / 4 lies at half the radius.
  EXPECT_EQ(PlaceOf(Satellite(rtkSvSystem::Gps, 1, kPi / 2, kPi / 2)), kCentre + QPoint(0, -kRadius));
  EXPECT_EQ(PlaceOf(Satellite(rtkSvSystem::Gps, 1, 0, kPi / 2)), kCentre + QPoint(kRadius, 0));
  // 45 degrees above the western horizon.
  EXPECT_EQ(PlaceOf(Satellite(rtkSvSystem::Gps, 1, kPi, kPi / 4)), kCentre + QPoint(-kRadius / 2, 0));
}

TEST(SkyPlot, TheSquareIsCentredAlongTheLongerSideAndTheMaskShrinksToTheCentre) {
  // The shorter side less a margin of 4 at each end gives 200 - 8 = 192, and (300 - 192) / 2 = 54
  // centres it along the longer side.
  EXPECT_EQ(SkyPlotSquare({300, 200}), QRect(54, 4, 192, 192));
  EXPECT_EQ(SkyPlotSquare({200, 300}), QRect(4, 54, 192, 192));
  EXPECT_EQ(ElevationMaskRadius(192, 0), 96);
  EXPECT_EQ(ElevationMaskRadius(192, 90), 0);
  // 96 * (90 - 30) / 90 = 64.
  EXPECT_EQ(ElevationMaskRadius(192, 30), 64);
}

TEST(SkyPlot, UsedSatellitesLieOnTopAndATapBringsTheLowerOvalUp) {
  CSvDrawingList list;
  const auto front = [&] { return list.Items().front().m_number; };
  list.UpdateSatellite(Satellite(rtkSvSystem::Gps, 5, 0, 0.5), kRadius, kCentre);
  // Same direction and zenith distance as number 5, so the two ovals cover each other.
  list.UpdateSatellite(Satellite(rtkSvSystem::Gps, 7, 0, 0.5), kRadius, kCentre);
  EXPECT_EQ(front(), 5);  // neither is used: in the order seen
  // An update for a known satellite changes its entry and adds no second one.
  list.UpdateSatellite(Satellite(rtkSvSystem::Gps, 7, 0, 0.5, true), kRadius, kCentre);
  EXPECT_EQ(front(), 7);

  const QPoint place = list.Items().front().m_place;
  const QRect tap(place - QPoint(13, 7), QSize(26, 14));
  ASSERT_TRUE(list.BringToFront(tap));
  EXPECT_EQ(front(), 5);
  // The same tap again raises the one that is now below, so repeated taps alternate between the
  // two.
  ASSERT_TRUE(list.BringToFront(tap));
  EXPECT_EQ(front(), 7);
  EXPECT_FALSE(list.BringToFront(QRect(0, 0, 5, 5)));

  // A satellite that leaves the output keeps its place, hidden.
  list.HideAll();
  list.UpdateSatellite(Satellite(rtkSvSystem::Gps, 7, 0, 0.5, true), kRadius, kCentre);
  ASSERT_EQ(list.Items().size(), 2u);
  EXPECT_FALSE(list.Items().back().m_drawn);
}

TEST(SignalBars, OneSystemShowsEveryNumberOfItsRangeWithTheTrackedFilledIn) {
  CRtkSvOutputData output;
  output.m_error = rtkReceiverError::Ok;
  output.m_satellites = {Satellite(rtkSvSystem::Gps, 12, 0, 0, true, 45), Satellite(rtkSvSystem::Galileo, 3, 0, 0)};
  const std::vector<CSvInfo> gps = BuildSignalBars(output, SatelliteFilter::Gps, 0x11);
  // Rows start at number 1, so number n is at index n - 1, and the Galileo satellite is left out.
  ASSERT_EQ(gps.size(), 32u);
  EXPECT_EQ(gps.front().m_number, 1);
  EXPECT_EQ(gps[11].m_number, 12);
  EXPECT_TRUE(gps[11].m_used);
  EXPECT_DOUBLE_EQ(gps[11].m_signal, 45);
  // Number 11 is not in the output; its row is there with signal 0 and unused.
  EXPECT_DOUBLE_EQ(gps[10].m_signal, 0);
  EXPECT_FALSE(gps[10].m_used);

  // This filter gives a row for each satellite in the output, while the next one fills up whole
  // number ranges, 68 rows in all.
  EXPECT_EQ(BuildSignalBars(output, SatelliteFilter::All, 0).size(), 2u);
  EXPECT_EQ(BuildSignalBars(output, SatelliteFilter::Tracked, 0x11).size(), 32u + 36u);

  // SBAS numbers are too many for empty rows: only the tracked ones.
  output.m_satellites.push_back(Satellite(rtkSvSystem::Sbas, 131, 0, 0));
  const std::vector<CSvInfo> sbas = BuildSignalBars(output, SatelliteFilter::Sbas, 0x11);
  ASSERT_EQ(sbas.size(), 1u);
  EXPECT_EQ(sbas.front().m_number, 131);

  // An output with an error gives no rows, even though its satellites are still filled in.
  output.m_error = rtkReceiverError::Busy;
  EXPECT_TRUE(BuildSignalBars(output, SatelliteFilter::All, 0).empty());
}

TEST(SignalBars, TheColourFollowsTheUnroundedSignal) {
  // 18.9 would round to 19, which is already yellow, yet it stays red.
  EXPECT_EQ(GetSignalColour(18.9), QColor(255, 0, 0));
  EXPECT_EQ(GetSignalColour(19), QColor(255, 255, 0));
  EXPECT_EQ(GetSignalColour(37.99), QColor(255, 255, 0));
  EXPECT_EQ(GetSignalColour(60), QColor(0, 255, 0));
}

}  // namespace
}  // namespace corvane
