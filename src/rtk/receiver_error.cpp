#include "rtk/receiver_error.h"

#include <array>

#include "framework/text/resource_strings.h"

namespace rtk {
namespace {

constexpr TextId kNoText;
constexpr TextId kUnexpectedError{1086};
constexpr TextId kNoResponse{1235};
constexpr TextId kCheckConnection{1240};
constexpr TextId kFileUnusable{1535};

constexpr std::array kTextOfCode{
    kNoText,      TextId{1171}, TextId{1193}, kNoText,      kNoText,       // 0
    TextId{1173}, TextId{1172}, TextId{1052}, TextId{1041}, TextId{1126},  // 5
    TextId{1003}, TextId{1040}, TextId{1192}, TextId{1125}, TextId{1073},  // 10
    TextId{1151}, TextId{1191}, TextId{1099}, TextId{1190}, TextId{1205},  // 15
    TextId{1170}, TextId{1002}, TextId{1139}, TextId{1150}, TextId{1018},  // 20
    TextId{1072}, TextId{1017}, TextId{1016}, TextId{1071}, TextId{1153},  // 25
    TextId{1152}, TextId{1183}, TextId{1042}, TextId{1054}, TextId{1053},  // 30
    TextId{1175}, TextId{1174}, TextId{1194}, TextId{1100}, TextId{1019},  // 35
    TextId{1141}, TextId{1113}, TextId{1182}, TextId{1004}, TextId{1140},  // 40
    TextId{1233}, TextId{1234}, TextId{1235}, TextId{1236}, TextId{1237},  // 45
    TextId{1238}, TextId{1239}, kNoText,      TextId{1241}, TextId{1312},  // 50
    TextId{1287}, kNoText,      TextId{1308}, TextId{1309}, TextId{1048},  // 55
    TextId{1313}, TextId{1065}, TextId{1278}, TextId{1315}, TextId{1127},  // 60
    TextId{1316}, TextId{1317}, TextId{1318}, TextId{1319}, TextId{1320},  // 65
    TextId{1321}, TextId{1322}, TextId{1086}, TextId{1041}, TextId{1336},  // 70
    TextId{1360}, TextId{1361}, TextId{1368}, TextId{1086}, TextId{1519},  // 75
    TextId{1520}, TextId{1521}, TextId{1086}, TextId{1086}, TextId{1171},  // 80
    TextId{1527}, TextId{1528}, kNoText,      TextId{1529}, TextId{1108},  // 85
    TextId{1128}, TextId{1358}, TextId{1533}, kNoText,      TextId{1536},  // 90
    TextId{1007}, TextId{1549}, TextId{1572}, TextId{1590}, TextId{1591},  // 95
    TextId{1201}, TextId{1612}, TextId{1086}, TextId{1616}, TextId{1617},  // 100
    TextId{1618}, TextId{1086}, TextId{1635}, TextId{1677}, TextId{1678},  // 105
    TextId{1679}, TextId{6158}, TextId{6160}, TextId{1705}, TextId{1706},  // 110
};

}  // namespace

QString rtkGetErrorString(rtkReceiverError error) {
  if (error == rtkReceiverError::NoResponseCheckConnection) {
    return LoadResourceString(kNoResponse) + u'\n' + LoadResourceString(kCheckConnection);
  }
  if (error == rtkReceiverError::DictionaryUnusable)
    return FormatResourceStringValue(kFileUnusable, "NTRIP_Dictionary.ini");

  const auto code = static_cast<std::size_t>(error);
  return LoadResourceString(code < kTextOfCode.size() ? kTextOfCode[code] : kUnexpectedError);
}

}  // namespace rtk
