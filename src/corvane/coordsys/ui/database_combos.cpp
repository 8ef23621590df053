/*
 * Fills combo boxes from two sources: lists of the coordinate-system database, through members of
 * CCoordinateSystemSelect, and fixed choices for keyed-in zones and datums, through free
 * functions. Two small helpers clear the combo and store a number or code beside the text, so that
 * a choice can be read back without comparing the wording shown. Sites are the exception and carry
 * a name only.
 */
#include "corvane/coordsys/ui/database_combos.h"

#include "corvane/coordsys/database/coordinate_system_select.h"

namespace corvane {
namespace {

// Code is named at each call because it cannot be deduced from nested braces. Entries are added in
// the order given, and the code goes in as item data, so the row and the enumeration's number need
// not agree.
template <class Code>
void FillWithChoices(CCustomComboBox& combo, std::initializer_list<std::pair<TextId, Code>> choices) {
  combo.ResetContent();
  for (const auto& [text, code] : choices) combo.AddStringWithData(text, code);
}

void FillWithRecords(CCustomComboBox& combo, const std::vector<ListedRecord>& records) {
  combo.ResetContent();
  // The position is the one the listing gave, not a count kept by this loop, so it holds even if
  // the listing leaves records out.
  for (const ListedRecord& record : records) combo.AddStringWithData(record.name, record.position);
}

}  // namespace

void CCoordinateSystemSelect::FillZoneGroupCombo(CCustomComboBox& combo) {
  FillWithRecords(combo, ListRecordNames(Opened(m_zoneGroups)));
}

// The list belongs to one group, so it is out of date once another group is chosen and has to be
// filled again.
void CCoordinateSystemSelect::FillZoneCombo(CCustomComboBox& combo, const QString& groupName) {
  FillWithRecords(combo, ListRecordNames(ZonesOf(groupName)));
}

void CCoordinateSystemSelect::FillSiteCombo(CCustomComboBox& combo) {
  combo.ResetContent();
  for (const QString& name : ListSites()) combo.AddString(name);
}

void CCoordinateSystemSelect::FillDatumCombo(CCustomComboBox& combo, const CMorwickProjectionRecord* record) {
  FillWithRecords(combo, ListDatumChoices(record));
}

void CCoordinateSystemSelect::FillEllipsoidCombo(CCustomComboBox& combo) {
  FillWithRecords(combo, ListRecordNames(Opened(m_ellipsoids)));
}

void CCoordinateSystemSelect::FillGeoidCombo(CCustomComboBox& combo) {
  FillWithRecords(combo, ListRecordNames(Opened(m_geoids)));
}

void FillZoneTypeCombo(CCustomComboBox& combo) {
  FillWithChoices<ZoneType>(combo, {{TextId{17043}, ZoneType::TransverseMercator},
                                    {TextId{17044}, ZoneType::Lambert1Parallel},
                                    {TextId{17045}, ZoneType::Lambert2Parallel},
                                    {TextId{17046}, ZoneType::ObliqueStereographic},
                                    {TextId{17047}, ZoneType::ObliqueMercatorAngle},
                                    {TextId{17067}, ZoneType::AlbersEqualAreaConic}});
}

void FillDatumTypeCombo(CCustomComboBox& combo) {
  FillWithChoices<DatumType>(combo, {{TextId{17055}, DatumType::ThreeParameter},
                                     {TextId{17056}, DatumType::SevenParameter},
                                     {TextId{17057}, DatumType::Grid},
                                     {TextId{17058}, DatumType::NoDatum}});
}

void FillEllipsoidDefinitionCombo(CCustomComboBox& combo) {
  using Definition = components::EllipsoidDefinition;
  FillWithChoices<Definition>(combo, {{TextId{17048}, Definition::SemiMinorAxis},
                                      {TextId{17049}, Definition::Flattening},
                                      {TextId{17050}, Definition::InverseFlattening}});
}

void FillDatumDirectionCombo(CCustomComboBox& combo) {
  using Direction = components::DatumDirection;
  FillWithChoices<Direction>(combo,
                             {{TextId{17059}, Direction::Wgs84ToLocal}, {TextId{17060}, Direction::LocalToWgs84}});
}

void FillOriginTypeCombo(CCustomComboBox& combo) {
  FillWithChoices<OriginAt>(combo, {{TextId{17063}, OriginAt::Equator}, {TextId{17064}, OriginAt::ProjectionCentre}});
}

// The projection centre comes first here and the equator second, the reverse of
// FillOriginTypeCombo, so a row number from one must not be used for the other.
void FillAzimuthTypeCombo(CCustomComboBox& combo) {
  FillWithChoices<AzimuthAt>(combo,
                             {{TextId{17061}, AzimuthAt::ProjectionCentre}, {TextId{17062}, AzimuthAt::Equator}});
}

void FillRectifyCombo(CCustomComboBox& combo) {
  FillWithChoices<Rectify>(combo, {{TextId{17065}, Rectify::No}, {TextId{17066}, Rectify::Yes}});
}

}  // namespace corvane
