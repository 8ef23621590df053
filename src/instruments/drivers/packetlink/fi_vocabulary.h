#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "instruments/namespace.h"

// The numbers of the robotic instruments' function interface and their names, as the drivers trace them.
namespace instruments {

/// The link address of a function interface is its number.
inline constexpr std::uint8_t kInstrumentFI = 1;
inline constexpr std::uint8_t kCameraFI = 200;

/// Each robotic driver names the codes of its own instruments; the two agree where both name a code.
enum class FIDriver { Marlin, QSeries };

/// Functions of the instrument interface.
enum FIFunction : std::uint16_t {
  F_TRACE_LEVEL = 90,
  F_STOP = 91,
  F_SET_POWER_STATE = 93,
  F_CLEAR_ERROR_LOG = 94,
  F_GET_ERROR = 95,
  F_SELF_TEST = 96,
  F_STORE_VARIABLE = 97,
  F_SET_VARIABLE = 98,
  F_GET_VARIABLE = 99,
  F_SET_MODE_FORMAT = 101,
  F_SET_DATA_EVENT_RATE = 104,
  F_START_MEASURE = 105,
  F_SEARCH = 107,
  F_REGISTER_FI = 108,
  F_SET_SEARCH_WINDOW = 109,
  F_POSITION_H_V = 110,
  F_GET_TRACKER_CHANNEL = 111,
  F_SET_LASER_POINTER = 114,
  F_JOYSTICK_TURN = 115,
  F_SET_MEASURE_SDEV = 116,
  F_DELETE_SEARCH_WINDOW = 117,
  F_GET_DR_SEARCH_SECTOR = 118,
  F_START_CORRECTION = 119,
  F_SET_DR_SEARCH_SECTOR = 120,
  F_WEAK_SIGNAL_CHECK = 121,
  F_MEASURE_CORRECTION = 122,
  F_SWITCH_FACE = 124,
  F_STORE_CORRECTION = 125,
  F_UPDATE_DISPLAY = 130,
  F_CLEAR_DISPLAY = 131,
  F_DRAW_STRING = 132,
  F_DRAW_LINE = 133,
  F_DRAW_BITMAP = 134,
  F_SET_BACKLIGHT = 135,
  F_SCAN_TRACKER_CHANNEL = 136,
  F_WRAP_STRING = 138,
  F_RETICLE_LIGHT = 150,
  F_TRACKLIGHT = 151,
  F_CENTER_SEARCH_WINDOW = 152,
  F_SET_INSTRUMENT_MODE = 153,
  F_GET_SEARCH_WINDOW = 154,
  F_BALANCE_INSTRUMENT = 155,
  F_FIND_TILT_OFFSET = 156,
  F_SET_COMPENSATOR_ON_OFF = 158,
  F_GET_COMPENSATOR_ON_OFF = 159,
  F_GET_LOCK = 160,
  F_TRY_KEY = 161,
  F_GET_ONTIME = 162,
  F_FLASH_RESTART = 163,
  F_GSET_COMPENSATOR_LEVELLING_MODE = 164,
  F_MOVE_SFC_TO = 164,
  F_SET_RADIO_PARAM = 165,
  F_GET_RADIO_PARAM = 166,
  F_SET_INSTR_NAME = 167,
  F_SET_KNOB_MODE = 168,
  F_SET_REFERENCE_HA = 169,
  F_GET_REFERENCE_HA = 170,
  F_GET_CAPABILITIES = 171,
  F_GET_MODEL_NUMBER = 172,
  F_GET_CONFIGURATION = 173,
  F_GET_CORRECTIONS = 174,
  F_WRITE_RADIO_CMD = 175,
  F_GET_TARGET_LOST_SCAN_TIME = 189,
  F_SET_TARGET_LOST_SCAN_TIME = 190,
  F_GET_SERVICE_TIME = 191,
  F_SCAN_STOP_AND_GO_PARAMETERS = 193,
  F_SCAN_LINE_PREDICT = 195,
  F_SET_RADIO_MODE = 200,
};

/// Events of the instrument interface.
enum FIEvent : std::uint16_t {
  EV_POWER_STATE_SET = 92,
  EV_STORE_VARIABLE = 93,
  EV_TRACE_BYTE = 95,
  EV_TRACE_BINARY = 96,
  EV_TRACE_STRING = 97,
  EV_LONG_ERROR = 98,
  EV_ERROR = 99,
  EV_DATA = 100,
  EV_SECOND_DATA = 101,
  EV_INSTRUMENT_READY = 102,
  EV_INSTRUMENT_BALANCED = 102,
  EV_START_CORRECTION = 120,
  EV_MEASURE_CORRECTION = 123,
  EV_CORRECTION = 128,
  EV_SCAN_TRACKER_CHANNEL = 137,
  EV_BUTTON = 140,
  EV_FIND_TILT_OFFSET = 158,
  EV_WRITE_RADIO_CMD = 176,
  EV_SERVICE_WARNING = 192,
  EV_SCAN_POINTS = 196,
};

/// The request status of a response; the two TE codes come from the drivers' own error paths.
enum FIStatus : std::uint16_t {
  TS_OK = 0,
  TS_SEARCH = 78,
  TS_PORT_NOT_CONNECTED = 79,
  TS_LOCKED = 82,
  TS_ABORTED = 83,
  TS_NOT_ALLOWED = 84,
  TS_NOT_SUPPORTED = 85,
  TS_IN_PROGRESS = 86,
  TS_NO_TARGET = 87,
  TS_ACCESS_DENIED = 88,
  TS_UNEXPECTED_REQUEST = 89,
  TS_FI_NOT_FOUND = 90,
  TS_EVENT_FOLLOWS = 91,
  TS_VAR_OPERATION_FAILED = 92,
  TS_VARIABLE_ID_NOT_FOUND = 94,
  TS_ID_NOT_FOUND = 95,
  TS_OUT_OF_RANGE = 96,
  TS_TIMEOUT = 97,
  TS_BUSY = 98,
  TS_FAIL = 99,
  TE_COM_NO_ANSWER = 35918,
  TE_FI_UNHANDLED_STATUS = 37972,
};

/// The instrument's state in its data records.
enum InstrumentState : std::uint8_t {
  IMSTATE_INIT = 0,
  IMSTATE_STANDBY = 1,
  IMSTATE_IDLE = 2,
  IMSTATE_MEASURE = 3,
  IMSTATE_POSITION = 4,
  IMSTATE_CORRECTION = 5,
  IMSTATE_JOYSTICK = 6,
  IMSTATE_BALANCING = 7,
  IMSTATE_SEARCHING = 8,
  IMSTATE_LOCKED = 9,
};

/// Names of codes that the driver's table lacks come from the formats "FI %d, function %d" and the like.
[[nodiscard]] QString FunctionName(FIDriver driver, int fi, int function);
[[nodiscard]] QString EventName(FIDriver driver, int fi, int event);
[[nodiscard]] QString StatusName(FIDriver driver, int status);
[[nodiscard]] QString StateName(int state);
/// The outside packet-link server's result codes, as the Q-Series driver names them.
[[nodiscard]] QString ServerResultName(std::uint32_t result);

/// The display functions, left out of the traffic traces.
[[nodiscard]] bool IsDisplayFunction(int fi, int function);
/// The trace line of an event, none for the data events that arrive many times a second.
[[nodiscard]] std::optional<QString> EventTrace(FIDriver driver, int fi, int event);

}  // namespace instruments
