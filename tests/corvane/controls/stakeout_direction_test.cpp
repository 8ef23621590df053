/*
 * Tests the stakeout direction display at two levels: the geometry functions by their numbers, and
 * the control by looking for colours in a picture of it. The picture tests set directions and
 * distances, let Draw show and grab the control, and search small areas where a mark must or must
 * not appear. Settings and the compass are shared by the whole program, so a test sets the ones it
 * depends on before it uses the control.
 */
#include "corvane/controls/stakeout/stakeout_direction.h"

#include <QImage>

#include "corvane/controls/stakeout/direction_geometry.h"
#include "corvane/format/controller_compass.h"
#include "corvane/settings/settings.h"
#include "framework/angles.h"
#include "framework/system/compass.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using namespace direction_face;

TEST(DirectionFace, TheScaleBarStandsForTheDistanceRoundedDownToItsLeadingDigit) {
  const struct {
    double distance;
    double value;
    int decimals;
  } cases[] = {{2345, 2000, 0}, {567, 500, 0}, {42, 40, 0}, {7.8, 7, 0}, {1, 1, 0}, {0.3, 0.3, 2}};
  for (const auto& c : cases) {
    const ScaleBar bar = ScaleBarFor(c.distance);
    EXPECT_EQ(bar.value, c.value) << c.distance;
    EXPECT_EQ(bar.decimals, c.decimals) << c.distance;
  }
}

TEST(DirectionFace, CornersSignalOnlyAKnownDistanceNearTheTarget) {
  // With the limits 3.0 and 0.3 used below, 0.3 still counts as on target, while 3.0 no longer
  // counts as near. A negative or unset distance gives no signal, although a plain comparison
  // would take -1 for on target.
  const struct {
    double distance;
    std::optional<CornerSignal> signal;
  } cases[] = {
      {-1.0, std::nullopt},  // before the first position
      {kUnset, std::nullopt},     {0.0, CornerSignal::OnTarget}, {0.3, CornerSignal::OnTarget},
      {0.31, CornerSignal::Near}, {2.5, CornerSignal::Near},     {3.0, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CornerSignalFor(c.distance, 3.0, 0.3), c.signal) << c.distance;
}

TEST(DirectionFace, TheFaceIsACentredSquareBelowTheBandAndAboveTheLabel) {
  const QRect wide = FaceRect(QRect(0, 0, 300, 200), 14, true);
  EXPECT_EQ(wide.width(), wide.height());
  EXPECT_EQ(wide.top(), 14 + 4);
  // QRect::center rounds down: the columns run from 0 to 299, so the middle is 149.
  EXPECT_EQ(wide.center().x(), 149);
  EXPECT_EQ(FaceRect(QRect(0, 0, 200, 200), 0, false).width(), 200 - 6 - 8);
  // Angles run clockwise from the top in radians, and y grows downwards on the screen, so angle 0
  // leads to the smaller y.
  EXPECT_EQ(PointAt({100, 100}, kHalfPi, 50), QPoint(150, 100)) << "3 o'clock";
  EXPECT_EQ(PointAt({100, 100}, 0, 50), QPoint(100, 50)) << "12 o'clock";
}

class StakeoutDirection : public testing::Test {
 protected:
  /// The control drawn at 240 by 240, or at the size given.
  QImage Draw(CStakeoutDirectionCtrl& control, const QString& name, QSize size = {240, 240}) {
    // The control has to have its size and be shown, with pending events handled, before it is
    // grabbed. The fixed format lets the pixels be compared as plain colours.
    control.Attach();
    control.resize(size);
    control.show();
    test::Surveyor::Settle();
    const QImage picture = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Pictures are saved only when the environment names a folder; the checks do not depend on it.
    if (const QString folder = qEnvironmentVariable("CORVANE_PICTURES"); !folder.isEmpty()) {
      picture.save(folder + '/' + name + ".png");
    }
    return picture;
  }
  // Finds a pixel whose red, green and blue differ from the colour by less than 60 in sum, which
  // allows for softened edges. The colours below stay apart at this tolerance: the orange and the
  // red differ by 30 + 44 + 40 = 114. The area must lie within the picture.
  static bool HasColour(const QImage& picture, const QRect& area, QRgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        const QRgb pixel = picture.pixel(x, y);
        if (std::abs(qRed(pixel) - qRed(colour)) + std::abs(qGreen(pixel) - qGreen(colour)) +
                std::abs(qBlue(pixel) - qBlue(colour)) <
            60)
          return true;
      }
    }
    return false;
  }

  JobBuilder job;
};

constexpr QRgb kOnTargetGreen = qRgb(0x2E, 0x7D, 0x32);
constexpr QRgb kNearOrange = qRgb(0xA8, 0x54, 0x00);
constexpr QRgb kTargetRed = qRgb(0xC6, 0x28, 0x28);
const QRect kTopLeftCorner(0, 0, 32, 32);

TEST_F(StakeoutDirection, ShowsNoCornerSignalBeforeThePositionIsKnown) {
  CStakeoutDirectionCtrl fresh;
  const QImage before = Draw(fresh, "stakeout_direction_fresh");
  EXPECT_FALSE(HasColour(before, kTopLeftCorner, kOnTargetGreen));
  EXPECT_FALSE(HasColour(before, kTopLeftCorner, kNearOrange));

  CStakeoutDirectionCtrl lost;
  // An unset distance must look the same as one that was never given.
  lost.SetDistances(kUnset, kUnset);
  EXPECT_FALSE(HasColour(Draw(lost, "stakeout_direction_lost"), kTopLeftCorner, kNearOrange));

  CStakeoutDirectionCtrl onTarget;
  onTarget.SetDistances(10, 0.2);
  // The second value is what remains to the target, here 0.2, which is on target; 2.5 below is
  // near.
  EXPECT_TRUE(HasColour(Draw(onTarget, "stakeout_direction_on_target"), kTopLeftCorner, kOnTargetGreen));
  CStakeoutDirectionCtrl near;
  near.SetDistances(10, 2.5);
  EXPECT_TRUE(HasColour(Draw(near, "stakeout_direction_near"), kTopLeftCorner, kNearOrange));
}

TEST_F(StakeoutDirection, FarAwayTheTargetLiesInItsDirectionAtItsShareOfTheReferenceDistance) {
  GetSettings().m_stake.referenceFromGunToRodNonRemote = false;
  CStakeoutDirectionCtrl control;
  // Were the view turned, the target would appear on the left and the two areas checked below
  // would change places.
  ASSERT_FALSE(control.IsTurned());
  control.SetDirections(kHalfPi, kHalfPi);
  // Half of the reference distance remains, so the target lies halfway out along the usable
  // radius.
  control.SetDistances(100, 50);
  const QImage picture = Draw(control, "stakeout_direction_far");
  // The face: 240 wide, 240 - 6 - 8 - 12 = 214 high, so a radius of 107 about (120, 113).
  const int reach = (107 - 8) / 2;
  // The reach is (107 - 8) / 2 = 49 in whole pixels, which puts the target at x = 169. The square
  // of 16 pixels about it allows for rounding, and the same square on the left must stay free of
  // red.
  EXPECT_TRUE(HasColour(picture, QRect(120 + reach - 8, 113 - 8, 16, 16), kTargetRed));
  EXPECT_FALSE(HasColour(picture, QRect(120 - reach - 8, 113 - 8, 16, 16), kTargetRed));
  EXPECT_TRUE(HasColour(picture, QRect(0, 232, 120, 8), qRgb(255, 128, 64))) << "the scale bar";
  // Row 239 is the last of the picture, so a bar placed one pixel too low would lose its lower
  // outline.
  EXPECT_TRUE(HasColour(picture, QRect(60, 239, 60, 1), picture.pixel(60, 232)))
      << "the scale bar's outline, below as above";
}

// A scale of millions of feet beside a small face stands above the bar, and the face, with the ticks of its rose that
// reach past the rim, keeps clear of it: whether the face is held by the control's height or by its width.
TEST_F(StakeoutDirection, AScaleLabelAboveTheBarStaysClearOfTheFace) {
  job.SetUnits({DistanceUnit::InternationalFeet, AngleUnit::Degrees});
  constexpr int kTickReach = 3;
  // In the square control the height limits the face; at 100 by 200 the width does.
  for (const QSize size : {QSize(110, 110), QSize(100, 200), QSize(96, 140)}) {
    CStakeoutDirectionCtrl control;
    control.SetHeadingView(true);
    control.SetDirections(kHalfPi, 0);
    control.SetDistances(9'305'544, 9'305'544);  // 30,530,000 ft
    Draw(control, QString("stakeout_direction_far_label_%1x%2").arg(size.width()).arg(size.height()), size);
    const QRect label = control.ScaleLabelRect();
    // An empty rectangle intersects nothing, so without this check a label that was not placed
    // would pass the test below.
    ASSERT_FALSE(label.isEmpty()) << size.width();
    EXPECT_TRUE(control.rect().contains(label)) << size.width();
    EXPECT_LT(label.right() - label.left(), size.width());
    const QRect face = control.FaceArea().adjusted(-kTickReach, -kTickReach, kTickReach, kTickReach);
    EXPECT_FALSE(label.intersects(face)) << size.width() << 'x' << size.height() << ": label from " << label.top()
                                         << ", face to " << face.bottom();
  }
}

TEST_F(StakeoutDirection, LookingFromTheRodTurnsEveryDirectionRound) {
  GetSettings().m_stake.referenceFromGunToRodNonRemote = true;
  CStakeoutDirectionCtrl control;
  ASSERT_TRUE(control.IsTurned());
  control.SetDirections(0.25, kHalfPi);
  // Half a turn is added to the arrow and to the line alike: 0.25 becomes 0.25 + pi, and pi / 2
  // becomes 1.5 pi.
  EXPECT_NEAR(control.GetArrowDirection(), 0.25 + kPi, 1e-12);
  EXPECT_NEAR(control.GetLineDirection(), 1.5 * kPi, 1e-12);

  // The setting is switched back so that the half turn does not enter the next results.
  GetSettings().m_stake.referenceFromGunToRodNonRemote = false;
  CStakeoutDirectionCtrl heading;
  heading.SetHeadingView(true);
  // The reference 0.5 is subtracted from both directions, so 1.0 and 2.0 become 0.5 and 1.5.
  heading.SetDirectionsToReference(1.0, 2.0, 0.5, true, false);
  EXPECT_NEAR(heading.GetArrowDirection(), 0.5, 1e-12) << "relative to the reference";
  EXPECT_NEAR(heading.GetLineDirection(), 1.5, 1e-12);
}

/// Points wherever the test says.
class PointedCompass final : public framework::CDataCollectorCompass {
 public:
  void Reset() override {}
  bool Open() override { return m_open = true; }
  bool Read() override {
    // The heading is taken over at each read, so a change to the pointing shows only after the
    // next one.
    m_heading = pointing;
    return true;
  }
  bool SetMode(std::int32_t) override { return true; }
  bool SetCorrection(double) override { return true; }

  double pointing = 0;
};

// The face turns against the computer: pointed east, north lies to the left.
TEST_F(StakeoutDirection, TheCompassViewPutsNorthWhereItLies) {
  PointedCompass compass;
  compass.pointing = kHalfPi;
  // Only the address of a local object is handed over, so it has to be withdrawn before the test
  // ends. That happens right after the picture is taken, ahead of the checks.
  SetControllerCompass(&compass);
  GetSettings().m_compass.enabled = true;
  CStakeoutDirectionCtrl control;
  control.SetCompassView(true);
  control.SetDistances(10, 0.1);  // on the mark, so that only the target lies in the middle
  const QImage picture = Draw(control, "stakeout_direction_compass_east");
  GetSettings().m_compass.enabled = false;
  SetControllerCompass(nullptr);

  // North has the same red as the target, so the target must not stray into the areas searched.
  // They leave out the columns from 100 to 139, where it lies.
  const QColor north(0xC6, 0x28, 0x28);
  EXPECT_TRUE(HasColour(picture, QRect(0, 40, 100, 160), north.rgb()));
  EXPECT_FALSE(HasColour(picture, QRect(140, 40, 100, 160), north.rgb()));
}

}  // namespace
}  // namespace corvane
