#pragma once

#include "corvane/format/ui/field_checks.h"

namespace rtk {
class CAntenna;
}

// Fields of lengths, coordinates, grades and stations; members are metres unless a name says otherwise. Each takes the
// notations of value_parser.h and point_parser.h, shows a value that it converted or derived in its own form, and skips
// a disabled control when saving.

namespace corvane {

/// A horizontal distance of 0 or more. With `pushDecimals`, the instrument's display takes over the distance decimals.
void DDX_Distance(CDataExchange& dx, ControlId id, double& distance, bool pushDecimals = true);
void DDX_NonZeroDistance(CDataExchange& dx, ControlId id, double& distance, bool pushDecimals = true);
void DDX_SignedDistance(CDataExchange& dx, ControlId id, double& distance);
void DDX_DistanceWithDecimals(CDataExchange& dx, ControlId id, double& distance, int decimals);
/// More than a millimetre.
void DDX_SlopeDistance(CDataExchange& dx, ControlId id, double& distance);
/// Empty or zero stands for unset.
void DDX_OptionalSlopeDistance(CDataExchange& dx, ControlId id, double& distance);
void DDX_VerticalDistance(CDataExchange& dx, ControlId id, double& distance);

/// Shown with three decimals.
void DDX_Height(CDataExchange& dx, ControlId id, double& height);
/// Within 99 of the job's units.
void DDX_TargetHeight(CDataExchange& dx, ControlId id, double& height);
void DDX_InstrumentHeight(CDataExchange& dx, ControlId id, double& height);

/// The measured height, up to 99 m, of an antenna that it can be reduced for. False when the control is disabled.
bool DDX_AntennaHeight(CDataExchange& dx, ControlId id, CAntenna& antenna);
/// The same up to 6.5 m.
bool DDX_AntennaHeightLimited(CDataExchange& dx, ControlId id, CAntenna& antenna);

void DDX_Millimetres(CDataExchange& dx, ControlId id, double& millimetres);
void DDX_PrismConstant(CDataExchange& dx, ControlId id, double& millimetres);

void DDX_Northing(CDataExchange& dx, ControlId id, double& northing);
void DDX_Easting(CDataExchange& dx, ControlId id, double& easting);
/// Both may be empty, which stands for unset.
void DDX_NorthingEasting(CDataExchange& dx, ControlId northingId, ControlId eastingId, double& northing,
                         double& easting);
/// From 0 to 99 m.
void DDX_BoundedNorthing(CDataExchange& dx, ControlId id, double& northing);
/// Empty stands for unset.
void DDX_Elevation(CDataExchange& dx, ControlId id, double& elevation);
void DDX_RequiredElevation(CDataExchange& dx, ControlId id, double& elevation);

/// Typed and shown in percent.
void DDX_Grade(CDataExchange& dx, ControlId id, double& ratio);

void DDX_Station(CDataExchange& dx, ControlId id, double& station);
/// A continuous station, typed and shown by the equation zones of the current road.
void DDX_RoadStation(CDataExchange& dx, ControlId id, double& station);

void DDV_DistanceRange(CDataExchange& dx, double distance);
void DDV_SmallDistanceRange(CDataExchange& dx, double distance);
void DDV_CoordinateRange(CDataExchange& dx, double coordinate);
/// Unset passes.
void DDV_ElevationRange(CDataExchange& dx, double elevation);
void DDV_HeightRange(CDataExchange& dx, double height);
void DDV_MillimetreRange(CDataExchange& dx, double millimetres);

}  // namespace corvane
