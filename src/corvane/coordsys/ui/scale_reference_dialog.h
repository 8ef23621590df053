#pragma once

#include <array>

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "framework/ui/controls/menu_button.h"
#include "framework/ui/dialog.h"
#include "platform/unset.h"

namespace corvane {

class CHvnProjection;

/// Asks for the position at which the automatic scale factor is worked out, or in its height-only form for the project
/// height of the sea-level scale. It is keyed in grid, WGS 84 or local geodetic coordinates, which convert into one
/// another, or taken from a job point on the map or in a list; what it hands back is always on the local datum.
class CScaleReferenceDlg : public CDialogCE {
 public:
  /// How the position is keyed in; the values are those of the engine's coordinate kinds' entries.
  enum class Entry { Grid = 1, Wgs84 = 2, Local = 3 };

  explicit CScaleReferenceDlg(const JobHandle& job, Window* parent = nullptr);

  /// The input and the result: latitude, longitude and height on the local datum. An unset part starts from the last
  /// scale reference.
  double m_latitude = kUnset;
  double m_longitude = kUnset;
  double m_height = kUnset;
  /// Only the height is asked for, and handed back; the latitude and longitude only when it was converted.
  bool m_heightOnly = false;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void SelectKind(Entry kind);
  void EnterPickedPosition(double easting, double northing, double elevation);
  void PickFromMap();
  void PickFromList();
  void TakePickedPoint(const class CPointRecord& point);
  void ShowLabels();
  void SelectEntry(Entry kind);
  [[nodiscard]] bool AllSet() const;
  [[nodiscard]] CHvnProjection& Engine() const;

  JobHandle m_job;
  CDescriptiveMenuButton m_kindMenu;
  Entry m_kind = Entry::Local;
  /// Northing, easting and elevation, or latitude, longitude and height.
  std::array<double, 3> m_values{kUnset, kUnset, kUnset};
};

/// Before a computation that uses the job's scale: asks for the project height of the sea-level scale, or for the
/// reference position of the automatic one, when the job has none, and stores it. False when the surveyor cancels.
[[nodiscard]] bool EnsureScaleReference(const JobHandle& job);

}  // namespace corvane
