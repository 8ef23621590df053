// Taking the RTCM transformation messages into an RTD file.
#include "corvane/coordsys/files/rtd_file.h"
#include "corvane/coordsys/system_tolerances.h"
#include "geodesy/positions.h"
#include "rtk/records/datum_messages.h"

namespace corvane {
namespace {

/// A message holds four by four points, row by row from the north-west, and its origin is their centre.
constexpr int kBlockSize = 4;
constexpr double kCentreOfBlock = 1.5;

/// Compares stored values with received ones, and takes those that differ when it is to.
class Merger {
 public:
  explicit Merger(CRTDFile::Merge merge) : m_applies(merge == CRTDFile::Merge::Apply) {}

  bool FoundDifference() const { return m_foundDifference; }

  /// Whether the caller is to store the received value.
  bool Takes(bool differs) {
    // The difference is noted in either mode, while the answer is true only for Apply. So
    // CompareOnly can run the same code and store nothing.
    m_foundDifference = m_foundDifference || differs;
    return differs && m_applies;
  }

  template <class Stored, class Received>
  void Exact(Stored& stored, Received received) {
    // Compared in the stored type: a number that the conversion changes would otherwise differ
    // again at every message.
    if (Takes(stored != static_cast<Stored>(received))) stored = static_cast<Stored>(received);
  }

  void Near(double& stored, double received, double tolerance) {
    // A change within the tolerance is neither reported nor stored. Small steps are therefore
    // measured from the value last stored, and count once they add up beyond the tolerance.
    if (Takes(!IsNear(stored, received, tolerance))) stored = received;
  }

  void Near(geodesy::Vector3& stored, const auto& received, double tolerance) {
    Near(stored.x, received.x, tolerance);
    Near(stored.y, received.y, tolerance);
    Near(stored.z, received.z, tolerance);
  }

  void Name(QString& stored, const QString& received) {
    if (Takes(!EqualsIgnoringCase(stored, received))) stored = received;
  }

 private:
  bool m_applies;
  bool m_foundDifference = false;
};

/// Message 1021 has no rotation point, which is as good as one at the centre of the earth.
void MergeRotationPoint(double& stored, double received, Merger& merger) {
  // Unset against a stored value near 0 is no difference. Unset against a stored coordinate of,
  // say, 4000000 still goes to Near() and counts as one.
  if (IsSet(received) || !IsNear(stored, 0)) merger.Near(stored, received, kLengthTolerance);
}

void MergeTransformation(RtdHeader& header, const CDatumRTCMParameters& message, Merger& merger) {
  merger.Near(header.parameters.translation, message.m_translation, kLengthTolerance);
  merger.Near(header.parameters.rotation, message.m_rotation, kSystemAngleTolerance);
  merger.Near(header.parameters.scale, message.m_scale, kScaleFactorTolerance);
  MergeRotationPoint(header.rotationPoint.x, message.m_rotationPoint.x, merger);
  MergeRotationPoint(header.rotationPoint.y, message.m_rotationPoint.y, merger);
  MergeRotationPoint(header.rotationPoint.z, message.m_rotationPoint.z, merger);
  merger.Exact(header.sourceEllipsoid.a, message.m_sourceSemiMajorAxis);
  merger.Exact(header.sourceEllipsoid.b, message.m_sourceSemiMinorAxis);
  merger.Exact(header.targetEllipsoid.a, message.m_targetSemiMajorAxis);
  merger.Exact(header.targetEllipsoid.b, message.m_targetSemiMinorAxis);
}

void MergeGridDescription(RtdHeader& header, const CDatumRTCMResGrid& message, Merger& merger) {
  merger.Exact(header.systemIdentification, message.m_systemIdentification);
  merger.Exact(header.horizontalShift, message.m_horizontalShift);
  merger.Exact(header.verticalShift, message.m_verticalShift);
  merger.Exact(header.spacing.latitude, message.m_latitudeSpacing);
  merger.Exact(header.spacing.longitude, message.m_longitudeSpacing);
  merger.Exact(header.horizontalInterpolation, message.m_horizontalInterpolation);
  merger.Exact(header.verticalInterpolation, message.m_verticalInterpolation);
  merger.Exact(header.horizontalGridQuality, message.m_horizontalQuality);
  merger.Exact(header.verticalGridQuality, message.m_verticalQuality);
  merger.Exact(header.modifiedJulianDay, message.m_modifiedJulianDay);
}

struct ReceivedBlock {
  RtdComponent component;
  bool announced;
  // Refers into the message, which must outlive the block.
  const CDatumRTCMResGrid::Residuals& values;
  double tolerance;
};

void MergeBlock(CRTDGrid& grid, const ReceivedBlock& block, std::pair<int, int> southWest, Merger& merger) {
  for (int point = 0; point < kBlockSize * kBlockSize; ++point) {
    // Points run from the north-west while rows count from the south, so the row is turned round.
    // With a south-west node at row 10 and column 20, point 0 goes to (13, 20), point 5 to (12,
    // 21) and point 15 to (10, 23).
    const int row = southWest.first + kBlockSize - 1 - point / kBlockSize;
    const int column = southWest.second + point % kBlockSize;
    const double value = block.values[static_cast<std::size_t>(point)];
    if (merger.Takes(!IsNear(grid.GetValue(row, column), value, block.tolerance))) grid.SetValue(row, column, value);
  }
}

}  // namespace

bool CRTDFile::CreateFromRtcm(const CDatumRTCMParameters& parameters, const CDatumRTCMResGrid& residuals) {
  Reset();
  // The day comes from the residual message and is passed along here, as MergeParameters does not
  // set it.
  const auto name = BuildFileName(parameters, residuals.m_modifiedJulianDay);
  MergeParameters(parameters, Merge::Apply);
  // LocateBlock measures from the area in m_header, so the parameters must be merged before this.
  // A block that cannot be placed leaves no half-filled file behind.
  if (!name || (m_header.HasResidualGrids() && !LocateBlock(residuals))) {
    Reset();
    return false;
  }
  if (m_header.HasResidualGrids()) MergeResidualGrid(residuals, Merge::Apply);
  m_strName = *name;
  return true;
}

std::optional<QString> CRTDFile::BuildFileName(const CDatumRTCMParameters& parameters, int modifiedJulianDay) {
  // A scratch file takes the parameters first, so that names are cut and numbers converted just as
  // in a stored header. Otherwise the name could differ from the one that Open builds from the
  // file.
  CRTDFile file;
  file.MergeParameters(parameters, Merge::Apply);
  file.m_header.modifiedJulianDay = modifiedJulianDay;
  return BuildFileName(file.m_header);
}

bool CRTDFile::MergeParameters(const CDatumRTCMParameters& parameters, Merge merge) {
  Merger merger(merge);
  // The received name is first cut like the stored one. A name of 40 bytes would otherwise differ
  // from the 31 that were stored, at every message.
  merger.Name(m_header.sourceName, StoredName(parameters.m_sourceName));
  merger.Name(m_header.targetName, StoredName(parameters.m_targetName));
  merger.Exact(m_header.messageNumber, parameters.m_messageNumber);
  merger.Exact(m_header.systemIdentification, parameters.m_systemIdentification);
  merger.Exact(m_header.utilisedMessages, parameters.m_transformationMessages);
  merger.Exact(m_header.plateNumber, parameters.m_plateNumber);
  merger.Exact(m_header.computationIndicator, parameters.m_computationIndicator);
  merger.Exact(m_header.heightIndicator, parameters.m_heightIndicator);
  merger.Exact(m_header.horizontalQuality, parameters.m_horizontalQuality);
  merger.Exact(m_header.verticalQuality, parameters.m_verticalQuality);
  merger.Near(m_header.origin.latitude, parameters.m_originLatitude, kSystemAngleTolerance);
  merger.Near(m_header.origin.longitude, parameters.m_originLongitude, kSystemAngleTolerance);
  merger.Near(m_header.extension.latitude, parameters.m_latitudeExtension, kSystemAngleTolerance);
  merger.Near(m_header.extension.longitude, parameters.m_longitudeExtension, kSystemAngleTolerance);
  MergeTransformation(m_header, parameters, merger);
  return merger.FoundDifference();
}

bool CRTDFile::MergeResidualGrid(const CDatumRTCMResGrid& residuals, Merge merge) {
  const auto southWest = LocateBlock(residuals);
  if (!southWest) return false;
  Merger merger(merge);
  MergeGridDescription(m_header, residuals, merger);

  // One shift indicator speaks for latitude and longitude together, another for the height.
  // Radians and metres need tolerances of their own.
  const ReceivedBlock blocks[] = {
      {RtdComponent::Latitude, residuals.m_horizontalShift, residuals.m_latitudeResiduals, kSystemAngleTolerance},
      {RtdComponent::Longitude, residuals.m_horizontalShift, residuals.m_longitudeResiduals, kSystemAngleTolerance},
      {RtdComponent::Height, residuals.m_verticalShift, residuals.m_heightResiduals, kLengthTolerance},
  };
  for (const ReceivedBlock& block : blocks) {
    // A grid already there is merged whether or not the message announces it. A missing one that
    // is announced is a difference in itself; Takes() then lets it be created for Apply only, so
    // CompareOnly adds no empty grid to the file.
    if (FindGrid(block.component) || merger.Takes(block.announced)) {
      MergeBlock(GetOrCreateGrid(block.component), block, *southWest, merger);
    }
  }
  return merger.FoundDifference();
}

std::optional<std::pair<int, int>> CRTDFile::LocateBlock(const CDatumRTCMResGrid& residuals) const {
  const auto nearestIndex = [](double fromCentre, double spacing, double extension) {
    // The message gives the centre of the block, so 1.5 spacings lead back to its south-west node,
    // and half the extension to the edge of the area. With a spacing of 0.1, an extension of 2 and
    // a block 0.25 from the centre, that is 1.1, or index 11.
    const double fromEdge = fromCentre - kCentreOfBlock * spacing + extension / 2;
    // A spacing of zero, or a NaN, is refused before the division. The half added before GridIndex
    // rounds down gives the nearest index, which absorbs small rounding errors in the message.
    return spacing > 0 ? GridIndex(fromEdge / spacing + 0.5) : std::nullopt;
  };
  const auto row = nearestIndex(residuals.m_originLatitude - m_header.origin.latitude, residuals.m_latitudeSpacing,
                                m_header.extension.latitude);
  // An area across the 180th meridian holds longitudes of both signs: the block lies the short way from its centre,
  // as the transformation looks its nodes up.
  const auto column = nearestIndex(geodesy::FoldLongitude(residuals.m_originLongitude - m_header.origin.longitude),
                                   residuals.m_longitudeSpacing, m_header.extension.longitude);
  // The whole block has to stay below the limit, because GridIndex would refuse its far rows or
  // columns when the file is read back.
  if (!row || !column || std::max(*row, *column) + kBlockSize >= kMaxGridIndex) return std::nullopt;
  return std::pair(*row, *column);
}

}  // namespace corvane
