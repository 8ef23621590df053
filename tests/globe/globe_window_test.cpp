#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "globe/globe_view.h"

namespace globe {
namespace {

/// Writes down every event, positions in whole hundredths of a radian.
class EventLog : public DGlobeEvents {
 public:
  void Click() override { log.push_back("Click"); }
  void DblClick() override { log.push_back("DblClick"); }
  void KeyDown(std::int16_t& keyCode, std::int16_t shift) override {
    log.push_back(QString("KeyDown %1 %2").arg(keyCode).arg(shift));
    keyCode = 0;  // changes nothing
  }
  void KeyPress(std::int16_t& keyAscii) override { log.push_back(QString("KeyPress %1").arg(keyAscii)); }
  void KeyUp(std::int16_t& keyCode, std::int16_t shift) override {
    log.push_back(QString("KeyUp %1 %2").arg(keyCode).arg(shift));
  }
  void MouseDown(std::int16_t button, std::int16_t shift, double latitude, double longitude) override {
    log.push_back(Mouse("MouseDown", button, shift, latitude, longitude));
  }
  void MouseMove(std::int16_t button, std::int16_t shift, double latitude, double longitude) override {
    moves.push_back(Mouse("MouseMove", button, shift, latitude, longitude));
  }
  void MouseUp(std::int16_t button, std::int16_t shift, double latitude, double longitude) override {
    log.push_back(Mouse("MouseUp", button, shift, latitude, longitude));
  }
  void Paint() override { ++paints; }

  static QString Mouse(const char* name, int button, int shift, double latitude, double longitude) {
    return QString("%1 %2 %3 %4 %5")
        .arg(name)
        .arg(button)
        .arg(shift)
        .arg(std::lround(latitude * 100))
        .arg(std::lround(longitude * 100));
  }

  QStringList log;
  QStringList moves;
  int paints = 0;
};

class GlobeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    container_.resize(240, 240);
    window_ = control_.InPlaceActivate(&container_);
    // No border, so that the window's pixels are the drawing area's.
    window_->setGeometry(0, 0, 200, 200);
    container_.show();
    events_ = std::make_shared<EventLog>();
    (void)control_.Advise(events_);
    (void)window_->grab();  // the first paint builds the view
  }

  QWidget container_;
  GlobeView control_;
  QWidget* window_ = nullptr;
  std::shared_ptr<EventLog> events_;
};

TEST_F(GlobeWindowTest, MouseEventsReportTheGeographicPosition) {
  QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  EXPECT_EQ(events_->log, (QStringList{"MouseDown 1 0 0 0", "MouseUp 1 0 0 0", "Click"}));
  events_->log.clear();
  // Off the disc in a corner: 10, 10, and Click still follows.
  QTest::mouseClick(window_, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(2, 2), 1000);
  EXPECT_EQ(events_->log, (QStringList{"MouseDown 2 3 1000 1000", "MouseUp 2 3 1000 1000", "Click"}));
}

/// The positions of the presses, unrounded.
class PressLog : public DGlobeEvents {
 public:
  void MouseDown(std::int16_t, std::int16_t, double latitude, double longitude) override {
    presses.push_back({latitude, longitude});
  }
  std::vector<std::pair<double, double>> presses;
};

// The pixel of a position, worked out by hand from the orthographic view of a globe of radius 100 centred on
// (40 N, 100 W) in the 200 by 200 window, is reported back as that position; past the limb is off the globe.
TEST(GlobeWindowPositionTest, APressReportsThePositionOfTheOrthographicView) {
  constexpr double kDegree = std::numbers::pi / 180;
  constexpr double kCentreLatitude = 40 * kDegree, kCentreLongitude = -100 * kDegree;
  QWidget container;
  container.resize(240, 240);
  GlobeView control;
  ASSERT_EQ(control.SetBorderVisible(kFalse), Result::Ok);  // the window's pixels are the drawing area's
  ASSERT_EQ(control.SetCentralLatitude(kCentreLatitude), Result::Ok);
  ASSERT_EQ(control.SetCentralLongitude(kCentreLongitude), Result::Ok);
  QWidget* window = control.InPlaceActivate(&container);
  window->setGeometry(0, 0, 200, 200);
  container.show();
  (void)window->grab();
  const auto presses = std::make_shared<PressLog>();
  (void)control.Advise(presses);
  const auto view = [&](double latitude, double longitude) {
    const double dl = longitude - kCentreLongitude;
    return std::array{
        std::cos(latitude) * std::sin(dl),
        std::sin(latitude) * std::cos(kCentreLatitude) - std::cos(latitude) * std::cos(dl) * std::sin(kCentreLatitude),
        std::sin(latitude) * std::sin(kCentreLatitude) + std::cos(latitude) * std::cos(dl) * std::cos(kCentreLatitude)};
  };
  // The centre; 50 N 90 W, in the upper right; a point 80 degrees from the centre, close to the limb.
  const std::pair<double, double> positions[]{
      {40 * kDegree, -100 * kDegree}, {50 * kDegree, -90 * kDegree}, {-30 * kDegree, -110 * kDegree}};
  for (const auto& [latitude, longitude] : positions) {
    const auto [x, y, z] = view(latitude, longitude);
    ASSERT_GT(z, 0);
    const QPoint pixel(static_cast<int>(std::lround(100 + 100 * x)), static_cast<int>(std::lround(100 - 100 * y)));
    presses->presses.clear();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, pixel, 1000);
    ASSERT_EQ(presses->presses.size(), 1u);
    // Half a pixel is 0.005 of the radius, more in angle where the globe turns away.
    const double tolerance = 0.006 / std::max(z, 0.15);
    EXPECT_NEAR(presses->presses[0].first, latitude, tolerance)
        << pixel.x() << "," << pixel.y() << " " << presses->presses[0].first / kDegree << " "
        << presses->presses[0].second / kDegree;
    EXPECT_NEAR(presses->presses[0].second, longitude, tolerance) << pixel.x() << "," << pixel.y();
  }
  // Just inside the limb at the right the position is 90 degrees from the centre less acos(0.99); on it, none.
  presses->presses.clear();
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(199, 100), 1000);
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100), 1000);
  ASSERT_EQ(presses->presses.size(), 2u);
  const auto [x, y, z] = view(presses->presses[0].first, presses->presses[0].second);
  EXPECT_NEAR(x, 0.99, 1e-9);
  EXPECT_NEAR(y, 0, 1e-9);
  EXPECT_NEAR(z, std::sqrt(1 - 0.99 * 0.99), 1e-9);
  EXPECT_EQ(presses->presses[1], std::pair(10.0, 10.0));
}

TEST_F(GlobeWindowTest, AReleaseOutsideTheWindowGivesNoClick) {
  QTest::mousePress(window_, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  QTest::mouseRelease(window_, Qt::LeftButton, Qt::NoModifier, QPoint(-20, 100));
  EXPECT_EQ(events_->log, (QStringList{"MouseDown 1 0 0 0", "MouseUp 1 0 1000 1000"}));
}

TEST_F(GlobeWindowTest, ADoubleClickGivesOneClickAndNoSecondMouseDown) {
  const QStringList expected{"MouseDown 1 0 0 0", "MouseUp 1 0 0 0", "Click", "DblClick", "MouseUp 1 0 0 0"};
  // As the system delivers it: the second press comes with a double-click event.
  const auto send = [this](QEvent::Type type, std::uint64_t time, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(100, 100), window_->mapToGlobal(QPointF(100, 100)), Qt::LeftButton, held,
                      Qt::NoModifier);
    event.setTimestamp(time);
    QApplication::sendEvent(window_, &event);
  };
  send(QEvent::MouseButtonPress, 5000, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, 5050, Qt::NoButton);
  send(QEvent::MouseButtonPress, 5100, Qt::LeftButton);
  send(QEvent::MouseButtonDblClick, 5100, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, 5150, Qt::NoButton);
  EXPECT_EQ(events_->log, expected);

  // A double-click event whose press went elsewhere is the double-click.
  events_->log.clear();
  QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100), 1000);
  QTest::mouseDClick(window_, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  QTest::mouseRelease(window_, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  EXPECT_EQ(events_->log, expected);
}

TEST_F(GlobeWindowTest, MovesCarryTheButtonsHeld) {
  QTest::mousePress(window_, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
  QTest::mouseMove(window_, QPoint(110, 100));
  QTest::mousePress(window_, Qt::LeftButton, Qt::NoModifier, QPoint(110, 100), 1000);
  QTest::mouseMove(window_, QPoint(120, 100));
  ASSERT_GE(events_->moves.size(), 2);
  EXPECT_TRUE(events_->moves.front().startsWith("MouseMove 2 0 0 "));
  EXPECT_TRUE(events_->moves.back().startsWith("MouseMove 3 0 0 "));
}

TEST_F(GlobeWindowTest, TabLeavesTheControlUnlessItIsNoTabStop) {
  window_->setFocus();
  QTest::keyClick(window_, Qt::Key_Tab);
  EXPECT_TRUE(events_->log.isEmpty()) << events_->log.join(", ").toStdString();

  // The Ctrl key itself comes and goes with its own events.
  QTest::keyClick(window_, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(events_->log, (QStringList{"KeyDown 17 2", "KeyDown 9 2", "KeyPress 9", "KeyUp 9 2", "KeyUp 17 0"}));
  events_->log.clear();

  ASSERT_EQ(control_.SetTabStop(kFalse), Result::Ok);
  QTest::keyClick(window_, Qt::Key_Tab);
  EXPECT_EQ(events_->log, (QStringList{"KeyDown 9 0", "KeyPress 9", "KeyUp 9 0"}));
  events_->log.clear();
  QTest::keyClick(window_, Qt::Key_A);
  EXPECT_EQ(events_->log, (QStringList{"KeyDown 65 0", "KeyPress 97", "KeyUp 65 0"}));
}

TEST_F(GlobeWindowTest, ADisabledControlFiresNoInputEventsButStillPaints) {
  ASSERT_EQ(control_.SetEnabled(kFalse), Result::Ok);
  const int paints = events_->paints;
  QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  QTest::mouseMove(window_, QPoint(120, 100));
  QTest::keyClick(window_, Qt::Key_A);
  EXPECT_TRUE(events_->log.isEmpty());
  EXPECT_TRUE(events_->moves.isEmpty());
  (void)window_->grab();
  EXPECT_GT(events_->paints, paints);
}

TEST_F(GlobeWindowTest, MousePointerChoosesTheCursor) {
  EXPECT_FALSE(window_->testAttribute(Qt::WA_SetCursor));  // never chosen: the pointer stays as it enters
  ASSERT_EQ(control_.SetMousePointer(glbCross), Result::Ok);
  EXPECT_EQ(window_->cursor().shape(), Qt::CrossCursor);
  EXPECT_EQ(control_.SetMousePointer(16), Result::InvalidArgument);
  EXPECT_EQ(window_->cursor().shape(), Qt::CrossCursor);
  // A custom pointer without a picture keeps the previous cursor.
  ASSERT_EQ(control_.SetMousePointer(glbCustom), Result::Ok);
  EXPECT_EQ(window_->cursor().shape(), Qt::CrossCursor);
}

TEST(GlobeWindowCreationTest, TheBorderIsSetWhenTheWindowIsCreated) {
  QWidget container;
  GlobeView flat;
  ASSERT_EQ(flat.SetAppearance(glbFlat), Result::Ok);
  auto* frame = qobject_cast<QFrame*>(flat.InPlaceActivate(&container));
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->frameShape(), QFrame::Box);
  ASSERT_EQ(flat.SetBorderVisible(kFalse), Result::Ok);
  EXPECT_EQ(frame->frameShape(), QFrame::Box);  // until the window is made again

  GlobeView none;
  ASSERT_EQ(none.SetBorderVisible(kFalse), Result::Ok);
  EXPECT_EQ(qobject_cast<QFrame*>(none.InPlaceActivate(&container))->frameShape(), QFrame::NoFrame);
}

TEST(GlobeWindowCreationTest, ATransparentControlTakesTheContainersBackColour) {
  QWidget container;
  QPalette grey = container.palette();
  grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  container.setPalette(grey);
  container.resize(200, 200);
  GlobeView view;
  ASSERT_EQ(view.SetBackStyle(glbTransparent), Result::Ok);
  QWidget* window = view.InPlaceActivate(&container);
  EXPECT_EQ(view.BackColor(), 0x808080u);
  window->setGeometry(0, 0, 160, 160);
  container.show();
  const QImage image = window->grab().toImage();
  EXPECT_EQ(image.pixel(3, 3), qRgb(0x80, 0x80, 0x80));

  // A later change of the container's colour follows.
  grey.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
  container.setPalette(grey);
  EXPECT_EQ(view.BackColor(), 0x404040u);
}

}  // namespace
}  // namespace globe
