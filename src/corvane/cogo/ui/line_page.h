#pragma once

#include "corvane/cogo/ui/cogo_page.h"
#include "corvane/controls/lines/line_rows.h"
#include "corvane/jobdata/polylines/poly_record.h"

namespace corvane {

/// A computation on a line or figure that the surveyor gives in a line row: it offers the line used last, and what it
/// solves with becomes the one used last.
class LinePage : public CogoPage {
 protected:
  LinePage(const JobHandle& job, DialogId layout, TextId title, ControlId lineRow);

  void DoDataExchange(CDataExchange& dx) override;
  /// Call after a solve that used the line.
  void RememberLine();

  CCompoundLineControl m_lineRow;
  CPolyRecord m_line{PolyStorage::Temporary};

 private:
  ControlId m_lineRowId;
};

}  // namespace corvane
