#include "rtk/technologies/orvalis_precision_brand.h"

#include <array>
#include <map>

#include "framework/comm/com_provider.h"
#include "framework/text/resource_strings.h"
#include "rtk/library/receiver_library.h"
#include "rtk/technologies/markon/markon_models.h"
#include "rtk/technologies/morwick/morwick_models.h"
#include "rtk/technologies/novatel/novatel_oemv.h"
#include "rtk/technologies/ov4/ov4_technology.h"

namespace rtk {
namespace {

constexpr TextId kModelNotAvailable{1482};
constexpr auto kBrandName = "Orvalis Precision";
constexpr int kDefaultModemPort = 1;
constexpr int kDefaultModemBaudRate = 9600;
/// Serial links of these models are opened with eight data bits.
constexpr int kEightDataBits = 8;

struct ModelRow {
  const char* displayName;
  const char* shortName;
  /// The class that the surveyor's choice of this model makes.
  TechnologyModel created;
};

constexpr std::array<ModelRow, COrvalisPrecisionBrand::kModelCount> kModels{{
    {"MERIDIA 25", "M25", TechnologyModel::Meridia25},
    {"MERIDIA 35", "M35", TechnologyModel::Meridia35},
    {"MERIDIA 50", "M50", TechnologyModel::Meridia50},
    {"Markon 200/220", "MK200", TechnologyModel::Markon200},
    {"Markon 500", "MK500", TechnologyModel::Markon500},
    {"Markon 800", "MK800", TechnologyModel::Markon800},
    {"Flexon 500", "FX500", TechnologyModel::Flexon500},
    {"Flexon 800", "FX800", TechnologyModel::Flexon800},
    {"Markon 700", "MK700", TechnologyModel::Markon700},
    {"OV80", "OV80", TechnologyModel::OV80},
    {"OV60", "OV60", TechnologyModel::OV60},
}};

constexpr int kMeridia25 = 0;
constexpr int kMeridia35 = 1;
constexpr int kMeridia50 = 2;
constexpr int kMarkon200 = 3;
constexpr int kMarkon700 = 8;
std::map<TechnologyModel, TechnologyFactory>& Technologies() {
  static std::map<TechnologyModel, TechnologyFactory> technologies;
  return technologies;
}

std::unique_ptr<CRtkTechnology> MakeTechnology(TechnologyModel model) {
  const auto found = Technologies().find(model);
  return found == Technologies().end() ? nullptr : found->second();
}

}  // namespace

void JoinTechnology(TechnologyModel model, TechnologyFactory factory) {
  Technologies()[model] = std::move(factory);
}

void LeaveTechnology(TechnologyModel model) {
  Technologies().erase(model);
}

void JoinBoardFamilies() {
  JoinMorwickModels();
  JoinMarkonModels();
  JoinNovatelModels();
  JoinOv4Models();
}

COrvalisPrecisionBrand::COrvalisPrecisionBrand(const QString& name, int model) : CRtkBrand(name) {
  if (!IsValidModel(model)) return;
  SetInstBrand(kBrand);
  SetModel(model);
  SetUserAssignedName(name.isEmpty() ? GetInstBrandName() : name);
  if (CRtkTechnology* technology = GetTechnology()) {
    SetCommParams(GetComPort(), static_cast<int>(technology->GetCaps(technology_caps::kDefaultBaudRate)),
                  static_cast<Parity>(technology->GetCaps(technology_caps::kDefaultParity)));
  }
  ModemSettings modem = GetModemSettings();
  modem.m_port = kDefaultModemPort;
  modem.m_baudRate = kDefaultModemBaudRate;
  modem.m_parity = 0;
  SetModemSettings(modem);
  std::vector<QString> names;
  for (const ModelRow& row : kModels) names.emplace_back(row.displayName);
  SetModelNames(std::move(names));
}

QString COrvalisPrecisionBrand::GetInstBrandName() const {
  return kBrandName;
}

QString COrvalisPrecisionBrand::GetInstModelName() const {
  const int model = GetInstModel();
  return IsValidModel(model) ? QString(kModels[model].displayName) : LoadResourceString(kModelNotAvailable);
}

QString COrvalisPrecisionBrand::GetShortModelName(int model) const {
  return IsValidModel(model) ? QString(kModels[model].shortName) : QString();
}

rtkReceiverError COrvalisPrecisionBrand::SetModelByName(const QString& name) {
  for (int model = 0; model < kModelCount; ++model) {
    if (name == kModels[model].displayName) {
      SetModel(model);
      return rtkReceiverError::Ok;
    }
  }
  return rtkReceiverError::NotSupported;
}

void COrvalisPrecisionBrand::SetModel(int model) {
  if (IsValidModel(model)) {
    if (model != GetInstModel() || !GetTechnology()) ReplaceTechnology(MakeTechnology(kModels[model].created));
  } else {
    ReplaceTechnology(nullptr);
  }
  SetInstModel(model);
}

std::unique_ptr<CRtkTechnology> COrvalisPrecisionBrand::CreateTechnologyForModel(TechnologyModel model) const {
  return MakeTechnology(model);
}

int COrvalisPrecisionBrand::ModelIndexOf(TechnologyModel model) const {
  switch (model) {
    case TechnologyModel::Meridia35Version10:
      return kMeridia35;
    case TechnologyModel::GeoPocket100:
      return kMarkon200;
    default:
      break;
  }
  for (int index = 0; index < kModelCount; ++index) {
    if (kModels[index].created == model) return index;
  }
  return -1;
}

// The Meridia 25 and the Markon 700 offer Bluetooth as a serial port, the others as a socket.
rtkReceiverError COrvalisPrecisionBrand::OpenDataCollectorPort(bool quiet) {
  framework::CComProvider& port = ReceiverLibrary().ReceiverPort();
  const int model = GetInstModel();
  if (GetComPort() == kBluetoothPort) {
    if (model == kMeridia25 || model == kMarkon700) {
      port.ConfigureBluetoothComPort(GetBluetoothAddress(), GetBluetoothPin());
    } else {
      port.ConfigureBluetoothSocket(GetBluetoothAddress(), GetBluetoothPin());
    }
    return port.Open() == ComResult::Ok ? rtkReceiverError::Ok : rtkReceiverError::PortNotOpened;
  }
  // The Markon 200/220 is always reached on the same port of the controller.
  if (model == kMarkon200) {
    if (const CRtkTechnology* technology = GetTechnology()) {
      SetComPort(static_cast<int>(technology->GetCaps(technology_caps::kFixedReceiverPort)));
    }
  }
  const int dataBits = model == kMeridia25 || model == kMeridia50 ? kEightDataBits : 0;
  port.ConfigureSerial(GetComPort(), GetBaudRate(), GetParity(), dataBits);
  if (port.Open() == ComResult::Ok) return rtkReceiverError::Ok;
  return quiet ? rtkReceiverError::PortNotOpened : CRtkReceiver::OpenDataCollectorPort(quiet);
}

}  // namespace rtk
