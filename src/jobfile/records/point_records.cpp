/*
 * Grid and geodetic positions share three fields, so each setter tests the source type first; None
 * counts as geodetic, like both geodetic types.
 */
#include "jobfile/records/point_records.h"

namespace jobfile {

void CSurveyFileRecordKeyinPoint::SetGridPosition(double north, double east, double elevation) {
  if (!IsGrid()) return;
  m_sourceA = north;
  m_sourceB = east;
  m_sourceC = elevation;
}

void CSurveyFileRecordKeyinPoint::SetGeodeticPosition(double latitude, double longitude, double height) {
  if (IsGrid()) return;
  m_sourceA = latitude;
  m_sourceB = longitude;
  m_sourceC = height;
}

}  // namespace jobfile
