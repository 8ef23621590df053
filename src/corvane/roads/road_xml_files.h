#pragma once

// Road XML files as the field program reads and writes them: the module's texts from the program's resources, and
// the shared progress display, where the surveyor can cancel.

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "corvane/namespace.h"

namespace jobfile {
struct CSurveyFileRecordLnxRoad;
}

namespace corvane {

class CCorvaneDoc;

/// Reads the file into a new road record for the job, showing its progress; azimuths from south in a job that counts
/// them so. False when the file breaks the format or the surveyor cancelled (`cancelled` says which); every problem
/// is a line of the messages.
[[nodiscard]] bool ReadRoadXmlFile(const CCorvaneDoc& job, const QString& path,
                                   std::unique_ptr<CSurveyFileRecordLnxRoad>& road, QStringList& messages,
                                   bool& cancelled);
/// Multiplies every station, length, coordinate and elevation of the road by the factor, as when values in another
/// unit become metres; grades, cross slopes, azimuths and angles stay as they are.
void ScaleRoadLengths(CSurveyFileRecordLnxRoad& road, double metresPerUnit);

/// The side slope grades of the road's templates that, read in per cent as the format gives them, are flatter than a
/// road's side slopes are (under 10 %, flatter than 10:1): each value once, in the order met. A level slope (0) is
/// not among them.
[[nodiscard]] std::vector<double> FlatSideSlopeGrades(const CSurveyFileRecordLnxRoad& road);
/// True when the road XML file names this program as the one that wrote it.
[[nodiscard]] bool IsRoadXmlFileOfThisProgram(const QString& path);
/// Reads every side slope of the road as a ratio of horizontal to one vertical (2 for 2:1) and holds it as the grade
/// in per cent that it stands for (50); a level slope stays level.
void ReadSideSlopesAsRatios(CSurveyFileRecordLnxRoad& road);

/// Gives the road's profile the stations of its first and last elements where it holds elements but not those
/// stations, as roads taken from LandXML were stored: a road file whose profile gives no stations is read without it.
void GiveProfileItsStations(CSurveyFileRecordLnxRoad& road);

/// Writes the job's road as the file, with its progress shown; azimuths from south in a job that counts them so.
/// False when the file could not be written or the surveyor cancelled (`cancelled` says which).
[[nodiscard]] bool WriteRoadXmlFile(const CCorvaneDoc& job, const CSurveyFileRecordLnxRoad& road, const QString& path,
                                    bool& cancelled);

}  // namespace corvane
