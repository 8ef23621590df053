#pragma once

#include "corvane/controls/rows/compound_exchange.h"
#include "framework/ui/controls/combo_box.h"
#include "jobfile/db_id.h"

namespace corvane {

/// The job's surfaces by name, in the order of the job's surface list, with their record numbers as item data. An
/// unnamed surface is listed as "Surface" and a count of the unnamed ones before it.
class CDtmComboBox : public CCustomComboBox {
 public:
  /// Lists the surfaces as they are now; the selection keeps its place.
  void Refill();
};

/// A surface of the job, with the job's surface list and a preview of the chosen one on its menu.
class CCompoundDtmControl : public CCompoundControl {
 public:
  static constexpr ControlId kSurfaceCombo{4019};

  CCompoundDtmControl();

  /// The surface the chooser shows, chosen or offered first: none when the job has none.
  [[nodiscard]] CDbId ShownSurface() const;

  CDtmComboBox m_cboSurface;
  CDbId m_surfaceId;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void ExchangeState(RowState& state) override { state.Exchange(m_surfaceId); }
  void PrepareMenu(Menu& menu) override;

 private:
  void PreviewSurface();
  /// The job's surface list, after which the row offers the surfaces as they are then.
  void ManageSurfaces();
};

void DDX_CompoundDtm(CDataExchange& dx, ControlId id, CCompoundDtmControl& row, CDbId& surfaceId);

}  // namespace corvane
