/*
 * Reads and writes one raw levelling reading, whose four source values are shared by all the
 * methods. m_eMethod decides what they mean, so it has to be set before a setter is called. A
 * getter checks it too, and returns kUnset when the quantity does not belong to the method.
 * Changing the method later converts nothing: an electronic reading switched to ThreeWire would
 * return its vertical reading as the upper wire.
 */
#include "jobfile/records/level_records.h"

namespace jobfile {
namespace {

using enum LevelMethod;

// Overwrites all four values, so nothing from an earlier reading survives in those that the new
// one lacks.
void StoreSources(CSurveyFileRecordLevelingObservation& reading, double a, double b, double c, double d) {
  reading.m_SourceA = a;
  reading.m_SourceB = b;
  reading.m_SourceC = c;
  reading.m_SourceD = d;
}

}  // namespace

bool CSurveyFileRecordLevelingObservation::IsTrigonometric() const {
  // Both methods use the same layout, by face and not by the order of sighting, so the getters
  // need not tell them apart.
  return m_eMethod == Trigonometric || m_eMethod == TrigonometricAlternating;
}

double CSurveyFileRecordLevelingObservation::GetUpperWire() const {
  return m_eMethod == ThreeWire ? m_SourceA : kUnset;
}

double CSurveyFileRecordLevelingObservation::GetCentreWire() const {
  // The centre wire is in B for both methods, which lets callers read it without asking which one
  // was used.
  return m_eMethod == ThreeWire || m_eMethod == SingleWire ? m_SourceB : kUnset;
}

double CSurveyFileRecordLevelingObservation::GetLowerWire() const {
  return m_eMethod == ThreeWire ? m_SourceC : kUnset;
}

double CSurveyFileRecordLevelingObservation::GetStadiaConstant() const {
  return m_eMethod == ThreeWire ? m_SourceD : kUnset;
}

double CSurveyFileRecordLevelingObservation::GetVerticalReading() const {
  return m_eMethod == ElectronicLevel ? m_SourceA : kUnset;
}

double CSurveyFileRecordLevelingObservation::GetHorizontalDistance() const {
  return m_eMethod == ElectronicLevel ? m_SourceB : kUnset;
}

double CSurveyFileRecordLevelingObservation::GetFace1ZenithAngle() const {
  return IsTrigonometric() ? m_SourceA : kUnset;
}

double CSurveyFileRecordLevelingObservation::GetFace1SlopeDistance() const {
  return IsTrigonometric() ? m_SourceB : kUnset;
}

double CSurveyFileRecordLevelingObservation::GetFace2ZenithAngle() const {
  return IsTrigonometric() ? m_SourceC : kUnset;
}

double CSurveyFileRecordLevelingObservation::GetFace2SlopeDistance() const {
  return IsTrigonometric() ? m_SourceD : kUnset;
}

void CSurveyFileRecordLevelingObservation::SetThreeWireReading(double upper, double centre, double lower,
                                                               double stadiaConstant) {
  if (m_eMethod == ThreeWire) StoreSources(*this, upper, centre, lower, stadiaConstant);
}

void CSurveyFileRecordLevelingObservation::SetSingleWireReading(double centre) {
  // A centre reading of 1.5 gives A unset, B 1.5, C and D unset; storing it in A would hide it
  // from GetCentreWire.
  if (m_eMethod == SingleWire) StoreSources(*this, kUnset, centre, kUnset, kUnset);
}

void CSurveyFileRecordLevelingObservation::SetElectronicReading(double verticalReading, double horizontalDistance) {
  if (m_eMethod == ElectronicLevel) StoreSources(*this, verticalReading, horizontalDistance, kUnset, kUnset);
}

void CSurveyFileRecordLevelingObservation::SetTrigonometricReading(double face1Zenith, double face1Distance,
                                                                   double face2Zenith, double face2Distance) {
  // The order must match the getters: face 1 in A and B, face 2 in C and D, zenith angle before
  // distance.
  if (IsTrigonometric()) StoreSources(*this, face1Zenith, face1Distance, face2Zenith, face2Distance);
}

}  // namespace jobfile
