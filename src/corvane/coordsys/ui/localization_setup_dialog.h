#pragma once

#include "corvane/controls/scroll_button.h"
#include "corvane/coordsys/records/record_values.h"
#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CHvnProjection;
class CPointRecord;

/// The job's localisation: the origin on WGS 84, the grid coordinates it is given, the ground scale that follows from
/// its height, and a geoid. Accepting stores a changed localisation in the job, or offers to discard the calibration of
/// an unchanged one. It also leads to a map projection instead, and removes the job's projection. Enter closes nothing.
/// Radians and metres.
class CProjectionLocalizationSetup : public CDialogCE {
 public:
  explicit CProjectionLocalizationSetup(const JobHandle& job, Window* owner = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  /// Enter lands here, and accepts nothing.
  void OnOK() override {}

 private:
  /// What the origin row holds: the height, or the scale factor that follows from it.
  enum class Entered { Height = 0, Scale = 1 };

  /// The localisation as the fields show it, or as the engine holds it.
  struct Origin {
    double latitude = kUnset;
    double longitude = kUnset;
    double north = kUnset;
    double east = kUnset;
    double height = kUnset;
    double scale = kUnset;
  };

  [[nodiscard]] CHvnProjection& Engine() const;
  [[nodiscard]] Origin ReadEngineOrigin() const;
  /// Fills the unset one of height and scale from the other, at the origin's latitude.
  static void CompleteHeightAndScale(Origin& origin);
  void SelectInitialGeoid();
  void ShowEnteredField(Entered entered);
  [[nodiscard]] bool HasChanged() const;
  [[nodiscard]] bool IsGeoidChoiceChanged() const;

  void OnUseBase();
  void TakeOriginFrom(const CPointRecord& base);
  void OnAccept();
  void AcceptUnchanged();
  void StoreLocalisation();
  void OnNewProjection();
  void OnRemoveProjection();

  JobHandle m_job;
  Origin m_origin;
  CSimpleScrollButton m_entered;
  bool m_useGeoid = false;
  int m_geoidIndex = 0;
  bool m_initialUseGeoid = false;
  int m_initialGeoidIndex = 0;
  QString m_recordName;
};

}  // namespace corvane
