#pragma once

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "corvane/map/map_view_state.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/surfaces/dtm.h"
#include "platform/ui/menu.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane::test_map {

/// A new job, and the views that maps share as they are at the program's start.
class MapTest : public testing::Test {
 protected:
  void SetUp() override { GetMapViewState() = {}; }
  void TearDown() override { GetMapViewState() = {}; }

  JobBuilder m_job;
};

/// Puts the map on the screen by itself, square unless told otherwise and without its tools, and waits until it has
/// drawn everything.
inline void Show(CMapCtrl& map, QSize size = {400, 400}, bool withTools = false) {
  map.SetShowToolbar(withTools);
  map.Attach();
  map.resize(size);
  map.show();
  ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return map.IsUpToDate(); }));
}

inline void WaitUntilDrawn(CMapCtrl& map) {
  map.update();
  ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return map.IsUpToDate(); }));
}

/// A window that holds a map and keeps what the map tells it.
template <class Map>
class MapHost : public QWidget, public platform::Window {
 public:
  template <class... Arguments>
  explicit MapHost(Arguments&&... arguments) : Window(this), m_map(std::forward<Arguments>(arguments)...) {
    Attach();
    OnMessage(CMapCtrl::kMsgMapNotify, [this](platform::Param notify, platform::Param) {
      m_told.push_back(*notify.As<const CMapCtrl::MapNotify*>());
      return 0;
    });
    m_map.setParent(this);
    m_map.Attach(*this, platform::ControlId{100});
    m_map.SetShowToolbar(false);
    resize(400, 400);
    m_map.resize(400, 400);
    show();
    WaitUntilDrawn(m_map);
    m_map.ZoomToExtents({0, 400, 400, 0});
  }

  void Tap(QPoint at) {
    QTest::mouseClick(&m_map, Qt::LeftButton, {}, at);
    test::Surveyor::Settle();
  }
  void Tap(double east, double north) { Tap(PixelOf(east, north)); }
  [[nodiscard]] QPoint PixelOf(double east, double north) const { return m_map.GetView().WorldToDevice(east, north); }

  Map m_map;
  std::vector<CMapCtrl::MapNotify> m_told;
};

/// Chooses an entry of every menu that opens, and keeps the entries each offered and those of them that were greyed.
class MenuChooser {
 public:
  explicit MenuChooser(int entry) : m_entry(entry) {
    platform::SetMenuDriver([this](platform::Menu& menu) -> std::optional<platform::ControlId> {
      std::vector<int> entries;
      std::vector<int> greyed;
      for (const QAction* item : menu.Items()) {
        const int entry = static_cast<int>(platform::Menu::CommandOf(*item));
        entries.push_back(entry);
        if (!item->isEnabled()) greyed.push_back(entry);
      }
      m_offered.push_back(entries);
      m_greyed.push_back(greyed);
      return m_entry ? std::optional(platform::ControlId{m_entry}) : std::nullopt;
    });
  }
  ~MenuChooser() { platform::SetMenuDriver({}); }

  std::vector<std::vector<int>> m_offered;
  std::vector<std::vector<int>> m_greyed;

 private:
  int m_entry;
};

/// The map as it looks; with $CORVANE_PICTURES set to a folder, saved there too.
inline QImage PictureOf(CMapCtrl& map, const QString& name) {
  const QImage picture = map.grab().toImage();
  if (const QString folder = qEnvironmentVariable("CORVANE_PICTURES"); !folder.isEmpty()) {
    EXPECT_TRUE(QDir().mkpath(folder) && picture.save(folder + '/' + name + ".png"));
  }
  return picture;
}

/// Whether anything but white lies within the rectangle.
inline bool HasInk(const QImage& picture, const QRect& rect) {
  const QImage area = picture.copy(rect).convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < area.height(); ++y) {
    for (int x = 0; x < area.width(); ++x) {
      if (qGray(area.pixel(x, y)) < 128) return true;
    }
  }
  return false;
}

/// A surface of two triangles over the square from `west`, `south` to 10 beyond.
inline std::unique_ptr<CDtm> SquareSurface(double west, double south) {
  DTM_HEADER header;
  std::vector<DTM_TRIANGLE> triangles(2);
  triangles[0].vertices = {DtmVertex{south, west, 0}, {south, west + 10, 0}, {south + 10, west + 10, 0}};
  triangles[1].vertices = {DtmVertex{south, west, 0}, {south + 10, west + 10, 0}, {south + 10, west, 0}};
  for (DTM_TRIANGLE& triangle : triangles) CDtm::NormaliseTriangle(triangle, header);
  std::ranges::sort(triangles, {}, [](const DTM_TRIANGLE& t) { return t.vertices[0].northing; });
  auto surface = std::make_unique<CDtm>(CDbId(1));
  surface->SetImportedTriangles(SurfaceSourceType::LandXml, header, std::move(triangles));
  QString error;
  EXPECT_TRUE(surface->BuildImported(error)) << error.toStdString();
  return surface;
}

}  // namespace corvane::test_map
