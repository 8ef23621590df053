#pragma once

#include <optional>

#include "corvane/controls/map/choose_from_map.h"
#include "corvane/core/location.h"
#include "corvane/map/ui/plan_map_ctrl.h"
#include "framework/ui/wizard.h"
#include "geometry/affine.h"

namespace corvane {

class CBasemap;
class CBasemapOrientWizard;
class CBasemapRecord;

/// The placement that takes the base map's own coordinates onto the job's grid so that the first tapped place lands
/// on the first job position and the direction between the two places turns onto that between the two positions. It
/// moves and turns, and never scales: the second place gives only a direction. Its reverse takes the grid to the base
/// map. None when either pair coincides.
[[nodiscard]] std::optional<geometry::CAffine> ComputeBasemapPlacement(const CLocation& job1, const CLocation& job2,
                                                                       const CLocation& tapped1,
                                                                       const CLocation& tapped2);

/// What the pages have in common: an instruction above a map.
class CBasemapOrientPage : public CWizardCEPage {
 public:
  CBasemapOrientPage(DialogId layout, CBasemapOrientWizard& wizard) : CWizardCEPage(layout), m_wizard(wizard) {}

 protected:
  void SetInstruction(const QString& text) { SetDlgItemText(platform::ControlId{3669}, text); }

  CBasemapOrientWizard& m_wizard;
  bool m_firstTime = true;
};

/// The two job points, or polyline corners, to place the base map by.
class CBasemapOrientChooseJobPointsPage : public CBasemapOrientPage {
 public:
  explicit CBasemapOrientChooseJobPointsPage(CBasemapOrientWizard& wizard);

  [[nodiscard]] CLocation GetItemLocation(int i) const;
  [[nodiscard]] QString GetItemText(int i) const;
  [[nodiscard]] CPlanMapCtrl& GetMap() { return m_map; }

  PageChoice OnWizardNext() override;
  bool IsPageAvailable(bool forward) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  CPlanMapCtrl m_map;
};

/// Where one of the job points lies on the base map, tapped on a map of the base map in its own coordinates.
class CBasemapOrientChooseLocationPage : public CBasemapOrientPage {
 public:
  CBasemapOrientChooseLocationPage(DialogId layout, CBasemapOrientWizard& wizard, int item);

  [[nodiscard]] const CLocation& GetTapped() const { return m_tapped; }
  [[nodiscard]] CChooseMapControl& GetMap() { return m_map; }

  PageChoice OnWizardNext() override;
  bool IsPageAvailable(bool forward) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void OnTapped(double east, double north);

  int m_item;
  CChooseMapControl m_map;
  CLocation m_tapped = CLocation::InitNull();
};

/// The base map as placed, to accept.
class CBasemapOrientAcceptPage : public CBasemapOrientPage {
 public:
  explicit CBasemapOrientAcceptPage(CBasemapOrientWizard& wizard);

  PageChoice OnWizardBack() override;
  bool OnWizardFinish() override;
  bool IsPageAvailable(bool forward) override;
  [[nodiscard]] CPreviewMapCtrl& GetMap() { return m_map; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  CPreviewMapCtrl m_map;
};

/// Places a base map on the job by two job positions and the two places on the base map where they lie. While it
/// runs, the base map is drawn in its own coordinates; Finish keeps the new placement, in the base map and in its
/// record, and Cancel gives back the one it had.
class CBasemapOrientWizard : public CWizardCE {
 public:
  CBasemapOrientWizard(CBasemap& basemap, CBasemapRecord* record, Window* owner = nullptr);

  [[nodiscard]] CBasemap& GetBasemap() const { return m_basemap; }
  [[nodiscard]] const geometry::CAffine& GetComputed() const { return m_computed; }
  bool QueryCancel() override;

 private:
  friend class CBasemapOrientChooseJobPointsPage;
  friend class CBasemapOrientChooseLocationPage;
  friend class CBasemapOrientAcceptPage;

  /// Zooms the map to the base map as it is placed now.
  void ZoomToBasemap(CMapCtrl& map) const;
  void ComputeTransform();

  CBasemapOrientChooseJobPointsPage m_jobPoints;
  CBasemapOrientChooseLocationPage m_firstLocation;
  CBasemapOrientChooseLocationPage m_secondLocation;
  CBasemapOrientAcceptPage m_accept;
  CBasemap& m_basemap;
  CBasemapRecord* m_record;
  geometry::CAffine m_computed;
  geometry::CAffine m_saved;
};

}  // namespace corvane
