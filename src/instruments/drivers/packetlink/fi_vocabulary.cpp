/*
 * Turns the numeric codes of the function interface into names for traces and messages. Each
 * lookup picks a constant table by interface number, where that matters, and searches it for a row
 * with the code that the given driver uses. A code without such a row still gives a text that
 * shows its numbers, so callers need no check for a missing name. Instrument states and server
 * results have their own tables, which are the same for both drivers. The tables are constants, so
 * the lookups share no changing state.
 */
#include "instruments/drivers/packetlink/fi_vocabulary.h"

#include <algorithm>
#include <array>
#include <span>

#include "framework/text/resource_strings.h"

namespace instruments {
namespace {

// Resource texts for codes without a name. Those for functions and events are filled with the
// interface number and the code, the one for statuses with the status alone.
constexpr TextId kUnnamedFunction{1506};
constexpr TextId kUnnamedEvent{1510};
constexpr TextId kUnnamedStatus{1548};

/// Which drivers' tables name a code.
enum Namers : std::uint8_t { kMarlin = 1, kQSeries = 2, kBoth = 3 };

// One row of a name table. A code may have two rows if their `namers` share no driver; where they
// overlap, Find returns the first row and the second is never reached.
struct Name {
  int code;
  const char* name;
  Namers namers;
};

// Functions of the instrument interface. Code 164 has two rows because the drivers use it for
// different functions: F_GSET_COMPENSATOR_LEVELLING_MODE for Marlin, F_MOVE_SFC_TO for Q-Series.
// The array's size is written out, so a new row needs a higher count to compile.
constexpr std::array<Name, 68> kInstrumentFunctions{{
    {90, "F_TRACE_LEVEL", kQSeries},
    {91, "F_STOP", kBoth},
    {93, "F_SET_POWER_STATE", kQSeries},
    {94, "F_CLEAR_ERROR_LOG", kQSeries},
    {95, "F_GET_ERROR", kQSeries},
    {96, "F_SELF_TEST", kQSeries},
    {97, "F_STORE_VARIABLE", kBoth},
    {98, "F_SET_VARIABLE", kQSeries},
    {99, "F_GET_VARIABLE", kQSeries},
    {101, "F_SET_MODE_FORMAT", kQSeries},
    {104, "F_SET_DATA_EVENT_RATE", kBoth},
    {105, "F_START_MEASURE", kBoth},
    {107, "F_SEARCH", kBoth},
    {108, "F_REGISTER_FI", kBoth},
    {109, "F_SET_SEARCH_WINDOW", kBoth},
    {110, "F_POSITION_H_V", kBoth},
    {111, "F_GET_TRACKER_CHANNEL", kQSeries},
    {114, "F_SET_LASER_POINTER", kBoth},
    {115, "F_JOYSTICK_TURN", kBoth},
    {116, "F_SET_MEASURE_SDEV", kBoth},
    {117, "F_DELETE_SEARCH_WINDOW", kQSeries},
    {118, "F_GET_DR_SEARCH_SECTOR", kQSeries},
    {119, "F_START_CORRECTION", kBoth},
    {120, "F_SET_DR_SEARCH_SECTOR", kQSeries},
    {121, "F_WEAK_SIGNAL_CHECK", kQSeries},
    {122, "F_MEASURE_CORRECTION", kBoth},
    {124, "F_SWITCH_FACE", kBoth},
    {125, "F_STORE_CORRECTION", kBoth},
    {130, "F_UPDATE_DISPLAY", kBoth},
    {131, "F_CLEAR_DISPLAY", kBoth},
    {132, "F_DRAW_STRING", kBoth},
    {133, "F_DRAW_LINE", kQSeries},
    {134, "F_DRAW_BITMAP", kBoth},
    {135, "F_SET_BACKLIGHT", kBoth},
    {136, "F_SCAN_TRACKER_CHANNEL", kQSeries},
    {138, "F_WRAP_STRING", kQSeries},
    {150, "F_RETICLE_LIGHT", kBoth},
    {151, "F_TRACKLIGHT", kBoth},
    {152, "F_CENTER_SEARCH_WINDOW", kQSeries},
    {153, "F_SET_INSTRUMENT_MODE", kBoth},
    {154, "F_GET_SEARCH_WINDOW", kQSeries},
    {155, "F_BALANCE_INSTRUMENT", kQSeries},
    {156, "F_FIND_TILT_OFFSET", kQSeries},
    {158, "F_SET_COMPENSATOR_ON_OFF", kBoth},
    {159, "F_GET_COMPENSATOR_ON_OFF", kBoth},
    {160, "F_GET_LOCK", kBoth},
    {161, "F_TRY_KEY", kBoth},
    {162, "F_GET_ONTIME", kQSeries},
    {163, "F_FLASH_RESTART", kBoth},
    {164, "F_GSET_COMPENSATOR_LEVELLING_MODE", kMarlin},
    {164, "F_MOVE_SFC_TO", kQSeries},
    {165, "F_SET_RADIO_PARAM", kBoth},
    {166, "F_GET_RADIO_PARAM", kBoth},
    {167, "F_SET_INSTR_NAME", kBoth},
    {168, "F_SET_KNOB_MODE", kQSeries},
    {169, "F_SET_REFERENCE_HA", kQSeries},
    {170, "F_GET_REFERENCE_HA", kQSeries},
    {171, "F_GET_CAPABILITIES", kBoth},
    {172, "F_GET_MODEL_NUMBER", kQSeries},
    {173, "F_GET_CONFIGURATION", kBoth},
    {174, "F_GET_CORRECTIONS", kQSeries},
    {175, "F_WRITE_RADIO_CMD", kQSeries},
    {189, "F_GET_TARGET_LOST_SCAN_TIME", kQSeries},
    {190, "F_SET_TARGET_LOST_SCAN_TIME", kBoth},
    {191, "F_GET_SERVICE_TIME", kBoth},
    {193, "F_SCAN_STOP_AND_GO_PARAMETERS", kQSeries},
    {195, "F_SCAN_LINE_PREDICT", kQSeries},
    {200, "F_SET_RADIO_MODE", kQSeries},
}};

// The camera interface numbers its functions independently: 105 is F_SET_MODE_SENSOR_EX here but
// F_START_MEASURE on the instrument interface, so the two tables can't be merged. No row names a
// Marlin function, so that driver gets the numbered text for this interface.
constexpr std::array<Name, 15> kCameraFunctions{{
    {99, "F_GET_VARIABLE", kQSeries},
    {101, "F_SET_MODE_FORMAT", kQSeries},
    {105, "F_SET_MODE_SENSOR_EX", kQSeries},
    {106, "F_SET_MODE_IMAGE_BRIGHTNESS", kQSeries},
    {107, "F_SET_MODE_IMAGE_AUTOEXPOSURE", kQSeries},
    {108, "F_SET_MODE_IMAGE_CONTRAST", kQSeries},
    {115, "F_START_VIDEO", kQSeries},
    {116, "F_STOP_VIDEO", kQSeries},
    {118, "F_GET_MODE_IMAGE", kQSeries},
    {120, "F_SET_MODE_IMAGE_COLORPRESET", kQSeries},
    {131, "F_CLEAR_DISPLAY", kQSeries},
    {132, "F_DRAW_STRING", kQSeries},
    {134, "F_DRAW_BITMAP", kQSeries},
    {193, "F_SCAN_STOP_AND_GO_PARAMETERS", kQSeries},
    {195, "F_SCAN_LINE_PREDICT", kQSeries},
}};

// Event codes are separate from function codes: 99 is EV_ERROR here and F_GET_VARIABLE among the
// functions. Code 102 is another one whose meaning depends on the driver.
constexpr std::array<Name, 19> kInstrumentEvents{{
    {92, "EV_POWER_STATE_SET", kQSeries},
    {93, "EV_STORE_VARIABLE", kQSeries},
    {95, "EV_TRACE_BYTE", kQSeries},
    {96, "EV_TRACE_BINARY", kQSeries},
    {97, "EV_TRACE_STRING", kQSeries},
    {98, "EV_LONG_ERROR", kBoth},
    {99, "EV_ERROR", kBoth},
    {100, "EV_DATA", kQSeries},
    {102, "EV_INSTRUMENT_READY", kMarlin},
    {102, "EV_INSTRUMENT_BALANCED", kQSeries},
    {120, "EV_START_CORRECTION", kBoth},
    {123, "EV_MEASURE_CORRECTION", kBoth},
    {128, "EV_CORRECTION", kBoth},
    {137, "EV_SCAN_TRACKER_CHANNEL", kQSeries},
    {140, "EV_BUTTON", kBoth},
    {158, "EV_FIND_TILT_OFFSET", kQSeries},
    {176, "EV_WRITE_RADIO_CMD", kQSeries},
    {192, "EV_SERVICE_WARNING", kBoth},
    {196, "EV_SCAN_POINTS", kQSeries},
}};

constexpr std::array<Name, 1> kCameraEvents{{
    {101, "EV_IMAGE_BLOCK", kQSeries},
}};

// Statuses carry no interface number, so one table serves both interfaces. The two TE_ codes lie
// above 255 and so can't come from the single status byte that FIMessage::ReadStatus reads.
constexpr std::array<Name, 22> kStatuses{{
    {0, "TS_OK", kBoth},
    {78, "TS_SEARCH", kQSeries},
    {79, "TS_PORT_NOT_CONNECTED", kQSeries},
    {82, "TS_LOCKED", kQSeries},
    {83, "TS_ABORTED", kBoth},
    {84, "TS_NOT_ALLOWED", kBoth},
    {85, "TS_NOT_SUPPORTED", kBoth},
    {86, "TS_IN_PROGRESS", kBoth},
    {87, "TS_NO_TARGET", kBoth},
    {88, "TS_ACCESS_DENIED", kBoth},
    {89, "TS_UNEXPECTED_REQUEST", kBoth},
    {90, "TS_FI_NOT_FOUND", kBoth},
    {91, "TS_EVENT_FOLLOWS", kBoth},
    {92, "TS_VAR_OPERATION_FAILED", kBoth},
    {94, "TS_VARIABLE_ID_NOT_FOUND", kBoth},
    {95, "TS_ID_NOT_FOUND", kBoth},
    {96, "TS_OUT_OF_RANGE", kBoth},
    {97, "TS_TIMEOUT", kBoth},
    {98, "TS_BUSY", kBoth},
    {99, "TS_FAIL", kBoth},
    {35918, "TE_COM_NO_ANSWER", kBoth},
    {37972, "TE_FI_UNHANDLED_STATUS", kBoth},
}};

// Kept apart from Name because codes such as 0x80040300 don't fit a signed 32-bit int, and because
// these rows don't depend on the driver.
struct ServerResult {
  std::uint32_t code;
  const char* name;
};

// The names follow the top bit of the code, as in a COM HRESULT: it is clear in the S_ rows and
// set in the E_ rows.
constexpr std::array<ServerResult, 28> kServerResults{{
    {0, "Success"},
    {0x00040600, "S_MESSAGE_WAS_IGNORED"},
    {0x00040601, "S_MESSAGE_COULD_NOT_BE_DELIVERED"},
    {0x00040602, "S_REG_SAME_SERIAL_FOUND"},
    {0x00040603, "S_LL_NOT_RUNNING"},
    {0x80040300, "E_UNSUPPORTED_LINK_LAYER"},
    {0x80040301, "E_LINK_LAYER_NOT_ENABLED"},
    {0x80040302, "E_LINK_LAYER_ALREADY_ENABLED"},
    {0x80040303, "E_APPLICATION_ALREADY_REGISTERED"},
    {0x80040304, "E_NO_ACTIVE_NETWORK_CONNECTION"},
    {0x80040305, "E_INVALID_NETWORK_CONNECTION"},
    {0x80040306, "E_NO_NODES_AVAILABLE"},
    {0x80040307, "E_MAX_NODES_REACHED"},
    {0x80040308, "E_FI_ALREADY_REGISTERED"},
    {0x80040309, "E_FI_NOT_REGISTERED"},
    {0x8004030A, "E_FI_ALREADY_INITIALIZED"},
    {0x80040400, "E_REG_ENTRY_NOT_FOUND"},
    {0x80040401, "E_REG_TABLE_FULL"},
    {0x80040402, "E_REG_WRONG_SERIAL"},
    {0x80040403, "E_MULTIPLE_FIS_FOUND"},
    {0x80040404, "E_NODE_ALREADY_OPEN"},
    {0x80040405, "E_NODE_IS_NOT_OPEN"},
    {0x80040406, "E_NODE_NOT_FOUND"},
    {0x80040407, "E_NODE_WAS_REMOVED"},
    {0x80040500, "E_LINK_MISSINGNODE"},
    {0x80040501, "E_LINK_BAD_NODEHANDLE"},
    {0x80040502, "E_LINK_BAD_LINKHANDLE"},
    {0x80040503, "E_LINK_NODE_WAS_REMOVED"},
}};

// The position is the state's number: 3 gives IMSTATE_MEASURE and 9 IMSTATE_LOCKED. A name
// inserted in the middle would rename the states after it.
constexpr std::array kStateNames{"IMSTATE_INIT",      "IMSTATE_STANDBY",    "IMSTATE_IDLE",     "IMSTATE_MEASURE",
                                 "IMSTATE_POSITION",  "IMSTATE_CORRECTION", "IMSTATE_JOYSTICK", "IMSTATE_BALANCING",
                                 "IMSTATE_SEARCHING", "IMSTATE_LOCKED"};

constexpr std::array kDisplayFunctions{F_UPDATE_DISPLAY, F_CLEAR_DISPLAY, F_DRAW_STRING, F_DRAW_BITMAP};

// The driver's bit in a row's `namers`; a driver other than Marlin counts as Q-Series.
Namers NamerOf(FIDriver driver) {
  return driver == FIDriver::Marlin ? kMarlin : kQSeries;
}

// Null when no row has both the code and the driver's bit. For code 164 and Q-Series, the first
// row matches the number but has only bit 1, so the search goes on to F_MOVE_SFC_TO.
const char* Find(std::span<const Name> table, FIDriver driver, int code) {
  const auto found = std::ranges::find_if(
      table, [&](const Name& name) { return name.code == code && (name.namers & NamerOf(driver)) != 0; });
  return found == table.end() ? nullptr : found->name;
}

}  // namespace

// An interface that is neither the instrument nor the camera leaves `name` null and ends in the
// numbered text, just like an unknown function.
QString FunctionName(FIDriver driver, int fi, int function) {
  const char* name = nullptr;
  if (fi == kInstrumentFI) name = Find(kInstrumentFunctions, driver, function);
  if (fi == kCameraFI) name = Find(kCameraFunctions, driver, function);
  return name ? QString::fromLatin1(name) : FormatResourceStringValue(kUnnamedFunction, fi, function);
}

QString EventName(FIDriver driver, int fi, int event) {
  const char* name = nullptr;
  if (fi == kInstrumentFI) name = Find(kInstrumentEvents, driver, event);
  if (fi == kCameraFI) name = Find(kCameraEvents, driver, event);
  return name ? QString::fromLatin1(name) : FormatResourceStringValue(kUnnamedEvent, fi, event);
}

QString StatusName(FIDriver driver, int status) {
  const char* name = Find(kStatuses, driver, status);
  return name ? QString::fromLatin1(name) : FormatResourceStringValue(kUnnamedStatus, status);
}

QString StateName(int state) {
  // Negative states are turned away before the cast to an unsigned index, which would make them
  // huge. With ten names, 10 is the first state too high.
  if (state < 0 || state >= static_cast<int>(kStateNames.size())) return QStringLiteral("Unknown IMSTATE_!");
  return QString::fromLatin1(kStateNames[static_cast<std::size_t>(state)]);
}

// The code must match exactly; there is no fallback by the top bit, and unlike the other lookups
// the text for an unknown result does not show its number.
QString ServerResultName(std::uint32_t result) {
  const auto found = std::ranges::find(kServerResults, result, &ServerResult::code);
  return found == kServerResults.end() ? QStringLiteral("Unrecognised error code") : QString::fromLatin1(found->name);
}

// The interface is checked as well as the code, because the camera interface has display functions
// under the same numbers, such as 131, and those give false.
bool IsDisplayFunction(int fi, int function) {
  return fi == kInstrumentFI && std::ranges::find(kDisplayFunctions, function) != kDisplayFunctions.end();
}

// The trace line for an event, or no value for a data event, which is not to be traced. Event 140
// of the instrument interface gives "Event EV_BUTTON".
std::optional<QString> EventTrace(FIDriver driver, int fi, int event) {
  // EV_SECOND_DATA counts as data for the Marlin driver only; with Q-Series the same code is
  // traced like other events.
  const bool dataEvent =
      fi == kInstrumentFI && (event == EV_DATA || (driver == FIDriver::Marlin && event == EV_SECOND_DATA));
  if (dataEvent) return std::nullopt;
  return QStringLiteral("Event ") + EventName(driver, fi, event);
}

}  // namespace instruments
