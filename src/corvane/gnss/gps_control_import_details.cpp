/*
 * Builds the text lines for a data sheet mark and for an import point, reading the mark, the
 * import point and the point database without changing them. The import point's lines end with
 * those of its assigned mark, made by the same function that shows a mark alone, so a change to
 * the mark's lines appears in both places.
 */
#include "corvane/gnss/gps_control_import_details.h"

#include <QFileInfo>
#include <QStringList>

#include "corvane/gnss/gps_data_sheet.h"
#include "corvane/gnss/gps_import_control_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kPreferredPosition{4088};
constexpr TextId kOtherPosition{4358};
constexpr TextId kNoPosition{4145};
constexpr TextId kAboutTheMark{4356};
constexpr TextId kPointName{1257};
constexpr TextId kControlCoordinates{4089};
constexpr TextId kJobPoint{4026};
constexpr TextId kDifference{4090};
constexpr TextId kMark{4080};
constexpr TextId kFile{2722};
constexpr TextId kMarkName{4087};

void AddPositionLines(ResultLines& lines, const CGpsDataSheetPoint& mark, TextId label, const QString& key) {
  // A data sheet pads the name of a position, which is shown without the padding.
  const QString name = key.trimmed();
  lines.AddLine(label, name);
  DataSheetPosition position;
  // The lookup needs the key exactly as stored, padding included; the trimmed name would miss a
  // padded entry.
  if (mark.GetPosition(key, position)) {
    lines.AddGeodeticPositionLines({}, CLocation(position.latitude, position.longitude, position.height));
  } else {
    lines.AddLine(framework::FormatResourceStringValue(kNoPosition, name));
  }
}

// Without a designation the title is the bare name, with no separator left hanging.
QString MarkTitle(const CGpsDataSheetPoint& mark) {
  return mark.GetDesignation().isEmpty() ? mark.GetName() : mark.GetName() + " | " + mark.GetDesignation();
}

}  // namespace

void AddDataSheetPointLines(ResultLines& lines, const CGpsDataSheetPoint& mark, bool headedProperties) {
  // The preferred key comes first even when the mark has no position under it, in which case a
  // line says so.
  const QString preferred = mark.GetPreferredKey();
  AddPositionLines(lines, mark, kPreferredPosition, preferred);
  QStringList keys;
  mark.GetPositionKeys(keys);
  for (const QString& key : keys) {
    // Both keys are compared untrimmed, so the preferred position is not listed twice.
    if (key != preferred) AddPositionLines(lines, mark, kOtherPosition, key);
  }
  if (headedProperties) {
    lines.AddBlankLine();
    lines.AddLine(kAboutTheMark);
  }
  for (const CGpsDataSheetPointProperty& property : mark.GetProperties()) lines.AddLine(property.label, property.value);
}

void FillImportPointDetails(ResultLines& lines, const CGpsImportControlPointContainer& importPoint,
                            const CPointDatabase& points) {
  // Emptying comes before the lookup so that a missing job point does not leave the previous
  // point's details on show.
  lines.DeleteAllLines();
  const CPointRecord* point = points.FindPointByName(importPoint.GetName());
  if (!point) return;
  const CLocation control = importPoint.GetLocation();
  const CLocation grid = point->GetGridLocation();
  lines.AddLine(kPointName, point->GetName());
  lines.AddLine(kControlCoordinates);
  lines.AddCoordinatesLines({}, control);
  lines.AddGeodeticPositionLines({}, point->GetGeodeticPosition());
  lines.AddLine(kJobPoint);
  lines.AddCoordinatesLines({}, grid);
  lines.AddLine(kDifference);
  lines.AddCoordinatesLines({}, control.Difference(grid));
  const CGpsDataSheetPoint* mark = importPoint.GetDataSheetPoint();
  // An import point can have control coordinates without a mark; its details then end with the
  // difference.
  if (!mark) return;
  lines.AddLine(kMark);
  lines.AddLine(kFile, QFileInfo(mark->GetSourcePath()).fileName());
  lines.AddLine(kMarkName, MarkTitle(*mark));
  // The mark already has its heading above, so the properties follow without one.
  AddDataSheetPointLines(lines, *mark, false);
}

}  // namespace corvane
