/*
 * Fills a two-tab dialog: one page describes the job's GNSS base, the other hosts the list of
 * reference stations. The base page reads the job while it initialises and writes its labels from
 * the base point, the antenna and the base record. If there is a base point but its antenna is not
 * set, the page raises a flag and stops filling. The dialog reads that flag when it is shown and
 * closes itself, so the page has to be initialised by then for the flag to count.
 */
#include "corvane/gnss/ui/receivers/reference_station_dialog.h"

#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21331};
constexpr ControlId kTabs{489};
constexpr TextId kCurrentBaseTab{7214};
constexpr TextId kStationsTab{7217};

constexpr DialogId kCurrentBaseLayout{1929};
constexpr ControlId kBaseName{766};
constexpr ControlId kLatitude{771};
constexpr ControlId kLongitude{768};
constexpr ControlId kHeight{770};
constexpr ControlId kAntennaType{1468};
constexpr ControlId kAntennaHeight{772};
constexpr ControlId kNetworkNote{3623};
constexpr TextId kBaseOnPoint{2615};
constexpr TextId kNoBase{2045};
constexpr TextId kAntenna{2284};
constexpr TextId kAntennaDescription{3082};
constexpr TextId kVirtualBaseKept{4968};
constexpr TextId kVirtualBaseNotKept{3776};

constexpr DialogId kListLayout{21332};
constexpr ControlId kListPlace{3907};
constexpr int kRowHeight = 48;

constexpr int kGeodeticDecimals = 5;
constexpr int kAntennaDecimals = 3;

/// The note on a virtual base of a network, when the rover works in such a network.
std::optional<TextId> NetworkNote(const CSurveyFileRecordGpsBase& base) {
  RoverNetworkMode mode = RoverNetworkMode::SingleBase;
  // The mode means something only if the call succeeded, so its result is tested first. Any other
  // network mode, or a base record without the virtual flag, gives no note.
  if (rtkGetRoverNetworkMode(rtkGetInstrument({}), mode) != rtkReceiverError::Ok || mode != RoverNetworkMode::Vrs ||
      !base.m_BaseFlags.testFlag(GpsBaseFlag::VirtualBase)) {
    return std::nullopt;
  }
  return base.m_BaseFlags.testFlag(GpsBaseFlag::KeepVirtualBase) ? kVirtualBaseKept : kVirtualBaseNotKept;
}

}  // namespace

CCurrentBaseTabPage::CCurrentBaseTabPage(const JobHandle& job) : CEasyTabPage(kCurrentBaseLayout), m_job(job) {}

void CCurrentBaseTabPage::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  const GnssSetup& setup = m_job.Setup().GetGnssSetup();
  const CPointRecord* point = setup.GetGnssBasePoint();
  // Hidden before the first early return, so the note stays out of sight unless a text for it is
  // found at the end.
  ShowDlgItem(kNetworkNote, false);
  // Without a base point the value fields are emptied and the flag stays false, so the dialog
  // remains open and says that there is no base.
  if (!point) {
    SetDlgItemText(kBaseName, kNoBase);
    SetDlgItemText(kAntennaType, kAntenna);
    for (const ControlId field : {kLatitude, kLongitude, kHeight, kAntennaHeight}) SetDlgItemText(field, QString());
    return;
  }
  const CLocation position = point->GetGeodeticPosition();
  SetDlgItemText(kLatitude, FormatLatitude(position.x, kGeodeticDecimals));
  SetDlgItemText(kLongitude, FormatLongitude(position.y, kGeodeticDecimals));
  SetDlgItemText(kHeight, FormatElevation(position.z, {.withUnit = true}));
  const CAntenna& antenna = setup.GetBaseAntenna();
  // The position is written by now, but the base name and the antenna texts are not. The
  // half-filled page is acceptable because the flag makes the dialog close.
  if (!antenna.IsSet()) {
    m_wantsClose = true;
    return;
  }
  SetDlgItemText(kAntennaType, LoadResourceString(kAntenna) + ": " + antenna.m_name);
  QString offset;
  std::ignore = GetAntennaOffsetText(antenna, offset);
  SetDlgItemText(kAntennaHeight,
                 FormatResourceStringValue(
                     kAntennaDescription,
                     FormatDistanceDecimalsWithUnit(antenna.m_measuredHeight, kAntennaDecimals, UnitText::JobUnit),
                     offset, antenna.m_measureToName));
  SetDlgItemText(kBaseName, FormatResourceStringValue(kBaseOnPoint, point->GetName()));
  // The base record is looked up apart from the base point and may be null; the note then stays
  // hidden.
  if (const CSurveyFileRecordGpsBase* base = setup.GetBaseRecord()) {
    if (const std::optional<TextId> note = NetworkNote(*base)) {
      SetDlgItemText(kNetworkNote, *note);
      ShowDlgItem(kNetworkNote, true);
    }
  }
}

CRefStationListTabPage::CRefStationListTabPage() : CEasyTabPage(kListLayout), m_stations(*this) {}

void CRefStationListTabPage::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  m_stations.CreateInPlaceOf(kListPlace, kRowHeight);
  m_stations.FillStations();
}

CReferenceStationDlg::CReferenceStationDlg(const JobHandle& job, Window* owner)
    : CDialogCE(kLayout, owner), m_currentBase(job) {
  ShowCloseButton();
}

void CReferenceStationDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CReferenceStationDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  m_tabs.AddPage(LoadResourceString(kCurrentBaseTab), m_currentBase);
  m_tabs.AddPage(LoadResourceString(kStationsTab), m_stationList);
  // Index 0 is the current base page because it was added first; changing the order of the AddPage
  // calls changes the opening tab.
  m_tabs.SetActivePage(0);
}

// A base without an antenna has nothing to show.
void CReferenceStationDlg::OnDialogShown() {
  if (m_currentBase.WantsClose()) CloseDialog(DialogResult::Cancel);
}

}  // namespace corvane
