/*
 * Holds the data links as one compile-time table sorted by type, and answers questions about a
 * type from it. Small builder functions fill the common kinds of row, while rows with unusual
 * answers are written out in full. FindCatalogueRow searches the table, and CatalogueModem in the
 * header takes its answers from the row found, so a type used there must have one. ModemUsage
 * keeps its own lists of types beside the table and uses the table just to tell whether a type
 * exists. A new link therefore needs a row in its sorted place and, unless it simply serves a base
 * and its rovers, an entry in one of those lists.
 */
#include "rtk/datalink/modem_catalogue.h"

#include <algorithm>
#include <array>

namespace rtk {
namespace {

using F = enumRtkDataModemFeature;

// A row with this port still overwrites the caller's baud rate and parity, whereas a row with no
// port leaves them alone.
constexpr ModemPortSettings kOpenPort{};
constexpr ModemPortSettings kSeacliffPort{19200, 0};
constexpr ModemPortSettings kReceiverRadioPort{38400, 0};

// The rows hold spans over these arrays and copy nothing, so the arrays must stay constants of
// static storage. The order within an array is the order of display.
constexpr std::array kChannel{F::Channel};
constexpr std::array kChannelSensitivity{F::Channel, F::Sensitivity};
constexpr std::array kChannelProtocol{F::Channel, F::RadioProtocol};
constexpr std::array kChannelSensitivityMode{F::Channel, F::Sensitivity, F::RadioMode};
// The second Osprey option stands before the first on purpose of display order, so sorting the
// list by name would change what the user sees.
constexpr std::array kOspreyExtended{F::Channel,       F::Sensitivity,   F::RadioMode,
                                     F::OspreyOption2, F::OspreyOption1, F::OspreyOption3};
constexpr std::array kHarrier{F::Channel, F::Sensitivity, F::RadioMode, F::OspreyOption2, F::OspreyOption1};
constexpr std::array kPylon{F::Channel, F::Sensitivity, F::PylonOption1, F::PylonOption2};
constexpr std::array kFrequency{F::Frequency};
// An empty list replaces the options of the family's class with none, while a row that leaves its
// features unset keeps them. The element type is spelled out because there is no element to deduce
// it from.
constexpr std::array<F, 0> kNone{};
constexpr std::array kServer{F::ServerAddress, F::ServerPort};
constexpr std::array kGsmLogin{F::ServerAddress, F::ServerPort, F::AccessPointName, F::Login, F::Password};
// The same as the GSM list but without an access point name.
constexpr std::array kCdmaLogin{F::ServerAddress, F::ServerPort, F::Login, F::Password};
constexpr std::array kMarkonGprs{F::ServerAddress, F::ServerPort, F::AccessPointName, F::Login,
                                 F::Password,      F::SimPin,     F::PowerMode,       F::NetworkGeneration};
constexpr std::array kMarkonGsm{F::PhoneNumber, F::SimPin, F::SendGga, F::NetworkGeneration, F::PowerMode};
constexpr std::array kAtModem{F::DefinitionName, F::NumberToDial, F::AutoAnswer, F::HangUp,
                              F::DialCommand,    F::BasePin,      F::RoverPin};
constexpr std::array kBluetooth{F::BluetoothAddress};

/// A radio that the receiver configures.
constexpr CatalogueRow Radio(int type, ModemPortSettings port, std::optional<std::span<const F>> features = {}) {
  // With no list given, features stays unset and the class keeps its own options. Support stays at
  // Table, so the link supports an option once its parameters hold a value for it.
  return {.type = type, .features = features, .defaultPort = port, .hasSettings = true};
}

/// A cell modem inside the receiver that reaches a caster.
constexpr CatalogueRow CasterModem(int type, std::span<const F> features, bool piping = false) {
  // No default port is set, so GetDefaultPortSettings leaves the caller's values untouched for
  // these modems.
  return {.type = type, .features = features, .casterClient = true, .correctionPiping = piping};
}

/// A link the library does not set up.
constexpr CatalogueRow Plain(int type, std::optional<ModemPortSettings> port = {},
                             std::optional<std::span<const F>> features = {}) {
  // The caster, piping and settings answers all stay false. The port comes before the features, so
  // a row with options but no port passes {} first, as type 24 does.
  return {.type = type, .features = features, .defaultPort = port};
}

// Rows must stand in ascending order of type, and gaps such as 7 and 12 are allowed. Designated
// initialisers must follow the order of the members in CatalogueRow. Rows that need keepsTexts
// off, or a support answer other than Table, are written out because the builders cannot set
// these.
constexpr std::array kCatalogue{
    CatalogueRow{
        .type = 0, .features = kNone, .defaultPort = kOpenPort, .support = FeatureSupport::None, .keepsTexts = false},
    Radio(1, kSeacliffPort),
    CatalogueRow{.type = 2, .support = FeatureSupport::None, .keepsTexts = false},
    CatalogueRow{.type = 3, .support = FeatureSupport::None, .keepsTexts = false},
    Radio(4, kReceiverRadioPort),
    Radio(5, kSeacliffPort),
    Radio(6, kReceiverRadioPort),
    CatalogueRow{
        .type = 8, .features = kChannel, .defaultPort = kReceiverRadioPort, .hasSettings = true, .keepsTexts = false},
    CatalogueRow{
        .type = 9, .features = kChannel, .defaultPort = kReceiverRadioPort, .hasSettings = true, .keepsTexts = false},
    CatalogueRow{.type = 10,
                 .features = kChannelSensitivity,
                 .defaultPort = kReceiverRadioPort,
                 .hasSettings = true,
                 .keepsTexts = false},
    CatalogueRow{.type = 11, .defaultPort = kReceiverRadioPort, .hasSettings = true, .support = FeatureSupport::None},
    Plain(13),
    Plain(14),
    Radio(15, kReceiverRadioPort, kChannelProtocol),
    Radio(16, kSeacliffPort, kChannelSensitivityMode),
    Radio(17, kSeacliffPort, kChannelSensitivityMode),
    CatalogueRow{.type = 18, .features = kChannelSensitivity, .hasSettings = true, .correctionPiping = true},
    CatalogueRow{
        .type = 19, .features = kNone, .casterClient = true, .correctionPiping = true, .support = FeatureSupport::Own},
    Radio(21, kSeacliffPort),
    Radio(22, kSeacliffPort),
    Radio(23, kSeacliffPort),
    Plain(24, {}, kFrequency),
    Radio(26, kReceiverRadioPort, kChannel),
    Radio(27, kReceiverRadioPort, kChannelProtocol),
    CatalogueRow{.type = 28, .casterClient = true, .correctionPiping = true, .support = FeatureSupport::Own},
    CatalogueRow{.type = 29, .casterClient = true},
    Radio(30, kReceiverRadioPort, kChannel),
    CasterModem(31, kGsmLogin),
    CasterModem(33, kGsmLogin),
    CatalogueRow{.type = 34, .casterClient = true, .support = FeatureSupport::Own},
    Radio(35, kSeacliffPort),
    Plain(36, kSeacliffPort),
    Radio(37, kSeacliffPort),
    Plain(38, {}, kAtModem),
    Radio(39, kSeacliffPort),
    Plain(40, kReceiverRadioPort, kNone),
    CasterModem(41, kCdmaLogin),
    CasterModem(43, kCdmaLogin),
    Radio(44, kSeacliffPort, kOspreyExtended),
    CasterModem(45, kCdmaLogin),
    CasterModem(46, kGsmLogin),
    CasterModem(47, kServer, true),
    CasterModem(48, kMarkonGprs, true),
    Radio(49, kReceiverRadioPort, kChannelSensitivity),
    Radio(50, kReceiverRadioPort, kChannelSensitivity),
    Radio(51, kReceiverRadioPort, kChannelSensitivity),
    Radio(52, kReceiverRadioPort, kChannelSensitivity),
    Radio(53, kReceiverRadioPort, kChannelSensitivity),
    Radio(54, kReceiverRadioPort, kPylon),
    CatalogueRow{.type = 55, .defaultPort = kReceiverRadioPort, .support = FeatureSupport::None},
    CatalogueRow{.type = 56, .defaultPort = kReceiverRadioPort, .support = FeatureSupport::None},
    CatalogueRow{.type = 57, .defaultPort = kReceiverRadioPort, .support = FeatureSupport::None},
    Radio(58, kReceiverRadioPort, kChannelSensitivity),
    Radio(59, kReceiverRadioPort),
    Plain(60, {}, kMarkonGsm),
    Radio(61, kReceiverRadioPort, kChannelSensitivity),
    Radio(62, kReceiverRadioPort, kChannelSensitivity),
    CasterModem(63, kMarkonGprs, true),
    // The receiver's Wi-Fi reaches a caster or a server at the address of the link's settings.
    CatalogueRow{.type = 64, .features = kServer, .casterClient = true},
    Radio(65, kSeacliffPort, kOspreyExtended),
    Radio(66, kSeacliffPort, kOspreyExtended),
    Radio(67, kSeacliffPort, kHarrier),
    CatalogueRow{.type = 68,
                 .features = kHarrier,
                 .defaultPort = kOpenPort,
                 .hasSettings = true,
                 .correctionPiping = true,
                 .support = FeatureSupport::Own},
    CatalogueRow{.type = 69,
                 .features = kNone,
                 .defaultPort = kOpenPort,
                 .casterClient = true,
                 .support = FeatureSupport::None,
                 .keepsTexts = false},
    Plain(70, {}, kBluetooth),
};

// The binary search in FindCatalogueRow relies on this order, so a misplaced row stops the build.
// Equal neighbours pass the check, so each type must be kept to one row by hand.
static_assert(std::ranges::is_sorted(kCatalogue, {}, &CatalogueRow::type));

}  // namespace

const CatalogueRow* FindCatalogueRow(int type) {
  // Finds the first row whose type is not less than the one asked for. Type 7 lands on the row of
  // type 8 and gives null; type 71 lands on the end, which is tested before the row is read.
  const auto* found = std::ranges::lower_bound(kCatalogue, type, {}, &CatalogueRow::type);
  return found != kCatalogue.end() && found->type == type ? found : nullptr;
}

std::span<const CatalogueRow> DataModemCatalogue() {
  return kCatalogue;
}

// Goes through the lists in turn and returns at the first that holds the type. No type stands in
// two lists, so the order of the tests does not matter now, but a type added to a second list
// would get the answer of the earlier one. For example, type 48 gives 0x2 | 0x4 | 0x8 = 0xE.
unsigned ModemUsage(int type) {
  using namespace modem_usage;
  // A radio, a cable or a Bluetooth link carries one base's corrections to its rovers; a receive-only radio hears them;
  // a connection to the internet reaches a caster or a correction server; a cell modem that dials also calls a base;
  // a link with an address of its own, or a modem inside the receiver, also lets a base serve the network.
  constexpr int kReceiveOnly[] = {51, 53, 61, 67, 68};
  constexpr int kInternet[] = {14, 19, 28, 29, 34, 47};
  constexpr int kDialling[] = {11, 13, 31, 33, 38, 41, 43, 45, 46, 60};
  constexpr int kInternetWithAddress[] = {48, 63, 64};
  constexpr int kStaticAddress[] = {40, 56};
  constexpr int kCableOrDevice[] = {0, 55};
  constexpr int kCorrectionServiceOnly = 69;
  // Taking a span lets one lambda search arrays of different lengths.
  const auto in = [type](std::span<const int> types) { return std::ranges::find(types, type) != types.end(); };
  // Must come before the final return, or a number without a row, such as 7, would pass for a base
  // and rover link.
  if (!FindCatalogueRow(type)) return 0;
  if (in(kReceiveOnly)) return kRover;
  if (in(kInternet)) return kRover | kNetworkRover;
  if (in(kDialling)) return kBase | kRover | kNetworkRover;
  if (in(kInternetWithAddress)) return kRover | kNetworkRover | kNetworkBase;
  if (in(kStaticAddress)) return kBase | kNetworkBase;
  if (in(kCableOrDevice)) return kBase | kRover | kNetworkBase;
  if (type == kCorrectionServiceOnly) return kCorrectionService;
  // Every catalogued type that is in none of the lists ends here, type 1 among them, with 0x1 |
  // 0x2 = 0x3.
  return kBase | kRover;
}

}  // namespace rtk
