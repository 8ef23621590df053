#pragma once

#include "corvane/cogo/conversions.h"
#include "corvane/cogo/ui/cogo_page.h"

namespace corvane {

/// An angle typed in one form, shown in all the others.
class CConversionAtoD : public CogoPage {
 public:
  explicit CConversionAtoD(const JobHandle& job);
  ~CConversionAtoD() override;

  /// A conversion has nothing to draw.
  [[nodiscard]] PagePlace<CPreviewMapCtrl> GetOwnMapCtrl() override { return PagePlace<CPreviewMapCtrl>::None(); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool Solve(ResultLines& report, CPreviewMapCtrl* map) override;

 private:
  AngleForm m_form = AngleForm::Dms;
  QString m_text;
};

/// A distance typed in one unit, shown in all the others, and scaled between ground and grid.
class CConversionDtoA : public CogoPage {
 public:
  explicit CConversionDtoA(const JobHandle& job);
  ~CConversionDtoA() override;

  /// A conversion has nothing to draw.
  [[nodiscard]] PagePlace<CPreviewMapCtrl> GetOwnMapCtrl() override { return PagePlace<CPreviewMapCtrl>::None(); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool Solve(ResultLines& report, CPreviewMapCtrl* map) override;

 private:
  DistanceForm m_form = DistanceForm::Metres;
  QString m_text;
};

}  // namespace corvane
