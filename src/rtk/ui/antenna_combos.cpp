// The antenna choices of the program's screens, filled from the antenna file.

#include "framework/ui/controls/combo_box.h"
#include "rtk/antennas/antenna_ini_file.h"
#include "rtk/library/receiver_library.h"
#include "rtk/rtk.h"

namespace rtk {
namespace {

constexpr auto kManualAntenna = "Manual";
/// The first mark of an antenna type; the phase centre, numbered -1, comes before it.
constexpr int kFirstMark = 0;

}  // namespace

void CRtkReceiver::LoadAntennaList(framework::CCustomComboBox& box) const {
  box.ResetContent();
  for (const QString& name : GetAntennaList()) box.AddString(name);
}

void rtkLoadAntennaList(ReceiverHandle handle, framework::CCustomComboBox* box) {
  const auto* receiver = static_cast<const CRtkReceiver*>(handle);
  if (receiver && box) receiver->LoadAntennaList(*box);
}

void rtkLoadMeasureToList(framework::CCustomComboBox* box, CAntenna& antenna, bool includePhaseCentre) {
  if (!box) return;
  box->ResetContent();
  const CAntennaIniFile& file = ReceiverLibrary().AntennaFile();
  std::optional<CAntennaIniAntenna> entry = file.ReadAntenna(antenna.m_name);
  if (!entry) {
    antenna.m_name = kManualAntenna;
    antenna.m_measureToIndex = kFirstMark;
    entry = file.ReadAntenna(antenna.m_name);
  }
  if (!entry) return;
  // Each mark carries its measure-to index.
  int index = CAntenna::kPhaseCentre;
  for (const CAntennaMeasure& mark : entry->m_marks) {
    if (includePhaseCentre || index != CAntenna::kPhaseCentre) box->AddStringWithData(mark.m_name, index);
    ++index;
  }
}

void rtkLoadAntennaIniBrandList(framework::CCustomComboBox* box) {
  if (!box) return;
  box->ResetContent();
  for (const QString& brand : ReceiverLibrary().AntennaFile().ReadBrands()) box->AddString(brand);
}

void rtkLoadAntennaIniAntennaList(const QString& group, framework::CCustomComboBox* box) {
  if (!box) return;
  box->ResetContent();
  for (const QString& name : ReceiverLibrary().AntennaFile().ReadGroups(group)) {
    if (name.compare(QLatin1StringView(kManualAntenna), Qt::CaseInsensitive) != 0) box->AddString(name);
  }
}

}  // namespace rtk
