/*
 * Lists the reference stations, stored ones and those of the job, and lets the surveyor inspect,
 * rename, delete, store or re-equip them. The station manager owns the stations; this control
 * keeps a plain pointer for each row in m_rowStations, in row order. A command from a bar is
 * resolved to its station through the bar's position, so bars and pointers must be added and
 * removed together. Tapping only selects the row and tells the parent; the other actions work on
 * the station through the manager and then bring the row up to date where it shows the change.
 */
#include "corvane/gnss/ui/receivers/gnss_ref_stns_control.h"

#include "corvane/controls/prompters/prompter.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/gnss/receivers/gnss_ref_stations.h"
#include "corvane/gnss/ui/survey/gps_antenna_height_dialog.h"
#include "corvane/routines/ui/generic_results_dialog.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/ui/icons.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr MenuId kStoredMenu{21334};
constexpr MenuId kJobMenu{21335};
constexpr ControlId kRename{1231};
constexpr ControlId kDelete{33204};
constexpr ControlId kStore{33362};
constexpr ControlId kAntenna{33378};

constexpr IconId kDetailsIcon{21061};
constexpr IconId kPlainIcon{15065};
constexpr IconId kNtripIcon{15066};

constexpr TextId kStoreFailed{7141};
constexpr TextId kStoredSuffix{7218};
constexpr TextId kJobSuffix{7219};
constexpr TextId kTitle{7142};
constexpr TextId kNameLabel{1445};
constexpr TextId kSourceLabel{6503};
constexpr TextId kStoredSource{7143};
constexpr TextId kJobSource{7144};
constexpr TextId kTypeLabel{4648};
constexpr TextId kNtripType{6710};
constexpr TextId kMountPointLabel{7145};
constexpr TextId kPlainType{7146};
constexpr TextId kPositionPrefix{1624};
constexpr TextId kAntennaTypeLabel{6706};
constexpr TextId kAntennaHeightLabel{6707};
constexpr TextId kMeasuredToLabel{6747};
constexpr TextId kRenameTitle{7147};
constexpr TextId kRenamePrompt{7148};
constexpr TextId kDeleteStation{7149};
constexpr TextId kNameRefused{7161};
constexpr TextId kRenameFailed{7162};
constexpr TextId kUnreadableStations{9864};

constexpr int kLongestName = 32;
constexpr QSize kIconSize{24, 24};
constexpr int kGap = 4;
constexpr int kMargin = 2;

void Refuse(const QString& text) {
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxTextType(text, MessageStyle::Error);
}

}  // namespace

CGnssRefStnsControl::CGnssRefStnsControl(Window& parent) : CInfoBarControl(parent, "Ref Stations") {}

std::unique_ptr<CInfoBar> CGnssRefStnsControl::MakeRow(const CGnssRefStnData& station) {
  // The suffix tells a job station from a stored one on screen only; the bar itself is given the
  // plain name.
  const QString text = station.m_name + LoadResourceString(station.IsJobStation() ? kJobSuffix : kStoredSuffix);
  auto row = std::make_unique<CInfoBar>(*this, station.m_name, GetBarSize(), kMargin, kTap, kMenu);
  row->AddIcon({}, kIconSize, kGap, LoadIcon(station.m_ntrip ? kNtripIcon : kPlainIcon));
  row->AddText(text, {0, kIconSize.height()}, kGap, true);
  row->AddIconButton({}, kIconSize, kGap, LoadIcon(kDetailsIcon), kDetails);
  return row;
}

void CGnssRefStnsControl::FillStations() {
  CGnssRefStationManager& stations = GetGnssRefStationManager();
  setUpdatesEnabled(false);
  DestroyAllBars();
  // The old pointers go together with the old bars. Each station then adds one bar and one
  // pointer, which keeps index n in both lists on the same station.
  m_rowStations.clear();
  for (const auto& station : stations.GetStations()) {
    AddBar(MakeRow(*station));
    m_rowStations.push_back(station.get());
  }
  setUpdatesEnabled(true);
  // Reported after repainting is on again, so the stations that could be read are already listed
  // behind the message.
  if (const QStringList unreadable = stations.TakeUnreadableStations(); !unreadable.isEmpty()) {
    MessageBoxTextType(FormatResourceStringValue(kUnreadableStations, unreadable.join(", ")), MessageStyle::Warning);
  }
}

// Null when the bar is not in the list or has no station at its position: with three stations,
// positions 0 to 2 give one and 3 does not. The pointer stays the manager's and is valid only
// while the station exists.
CGnssRefStnData* CGnssRefStnsControl::StationOf(const CInfoBar& bar) const {
  const Position position = FindBarPosition(&bar);
  return position && *position < static_cast<int>(m_rowStations.size()) ? m_rowStations[*position] : nullptr;
}

void CGnssRefStnsControl::OnBarNotify(CInfoBar& bar, int command) {
  CGnssRefStnData* station = StationOf(bar);
  // Every command needs a station, so a bar that has none is ignored before the switch.
  if (!station) return;
  switch (command) {
    case kTap:
      SelectBar(FindBarPosition(&bar));
      if (Window* parent = GetParent()) parent->PostCommand({GetDlgCtrlID(), Notification::Select, this});
      break;
    case kDetails:
      ShowDetails(*station);
      break;
    case kMenu:
      ShowRowMenu(bar, *station);
      break;
    default:
      break;
  }
}

void CGnssRefStnsControl::ShowDetails(const CGnssRefStnData& station) {
  CGenericResultsDlg details(GetParent());
  details.SetWindowText(LoadResourceString(kTitle));
  CResultListControl& lines = details.GetList();
  lines.AddLine(kNameLabel, station.m_name);
  lines.AddLine(kSourceLabel, LoadResourceString(station.IsJobStation() ? kJobSource : kStoredSource));
  // Only an NTRIP station has a mount point to show; the others get their type line alone.
  if (station.m_ntrip) {
    lines.AddLine(kTypeLabel, LoadResourceString(kNtripType));
    lines.AddLine(kMountPointLabel, station.m_mountPoint);
  } else {
    lines.AddLine(kTypeLabel, LoadResourceString(kPlainType));
  }
  lines.AddBlankLine();
  lines.AddGeodeticPositionLines(LoadResourceString(kPositionPrefix) + u' ', station.GetPosition());
  lines.AddBlankLine();
  const CAntenna antenna = station.GetAntenna();
  lines.AddLine(kAntennaTypeLabel, antenna.m_name);
  lines.AddDistanceLine(kAntennaHeightLabel, antenna.m_measuredHeight);
  lines.AddLine(kMeasuredToLabel, GetAntennaMeasureText(antenna, false));
  details.DoModal();
}

void CGnssRefStnsControl::ShowRowMenu(CInfoBar& bar, CGnssRefStnData& station) {
  // Job and stored stations have separate menus, and the branches below handle the choices of
  // both. An empty choice matches none of them.
  Menu menu(station.IsJobStation() ? kJobMenu : kStoredMenu);
  const std::optional<ControlId> choice = menu.Choose(bar.GetContextMenuPoint());
  if (choice == kRename) {
    RenameStation(bar, station);
  } else if (choice == kDelete) {
    DeleteStation(bar, station);
  } else if (choice == kStore) {
    // The stored station needs a row of its own, so the whole list is rebuilt. That destroys the
    // bar this method was called with, which must not be used afterwards.
    GetGnssRefStationManager().AddStoredStation(station);
    FillStations();
  } else if (choice == kAntenna) {
    ChangeAntenna(station);
  }
}

// The stored station's own name in another letter case is refused too, since the lookup ignores case.
void CGnssRefStnsControl::RenameStation(CInfoBar& bar, CGnssRefStnData& station) {
  // A copy, because the rename changes the station's own name and the old one is still needed for
  // the manager and the failure message.
  const QString name = station.m_name;
  CPrompter prompter(PromptKind::Text);
  prompter.m_strTitle = LoadResourceString(kRenameTitle);
  prompter.m_strPrompt = LoadResourceString(kRenamePrompt);
  prompter.m_strValue = name;
  prompter.m_nMaxChars = kLongestName;
  if (prompter.DoModal() != DialogResult::Ok) return;
  const QString renamed = prompter.m_strValue;
  if (renamed == name) return PlayFeedbackSound(FeedbackSound::Success);
  CGnssRefStationManager& stations = GetGnssRefStationManager();
  // The comparison excuses a mere change of case from the validity test, but not from the lookup
  // that follows. "Hill" to "HILL" is therefore not invalid, yet is refused when FindStationByName
  // finds a station under it.
  const bool invalid =
      !CGnssRefStationManager::IsValidStationName(renamed) && renamed.compare(name, Qt::CaseInsensitive) != 0;
  if (invalid || stations.FindStationByName(renamed)) return Refuse(FormatResourceStringValue(kNameRefused, renamed));
  if (!stations.RenameStation(name, renamed)) return Refuse(FormatResourceStringValue(kRenameFailed, name, renamed));
  // The new row shows the station's m_name, so it has to be made after the rename. It takes the
  // old row's position, which leaves the pointer in m_rowStations right as it is.
  ReplaceBar(MakeRow(station), FindBarPosition(&bar));
  PlayFeedbackSound(FeedbackSound::Success);
}

void CGnssRefStnsControl::DeleteStation(CInfoBar& bar, const CGnssRefStnData& station) {
  // Copied because the station, and its name with it, is gone once the manager has deleted it.
  const QString name = station.m_name;
  if (MessageBoxTextType(FormatResourceStringValue(kDeleteStation, name),
                         MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes) {
    return;
  }
  const Position position = FindBarPosition(&bar);
  // The pointer is removed at the same index as the bar, and before the station itself is deleted.
  // Deleting row 1 of three moves the last station to index 1 in both lists.
  if (position) m_rowStations.erase(m_rowStations.begin() + *position);
  RemoveBar(position);
  // The row goes in any case, and the station with it; a file that kept it is said so, for it comes back.
  const bool isFiled = !station.IsJobStation();
  // The deletion has to stay left of the &&: with isFiled first, a job station would never be
  // deleted. Its result matters only for a filed station, so a job station ends with the success
  // sound either way.
  if (!GetGnssRefStationManager().DeleteStation(name) && isFiled) {
    MessageBoxByIdType(kStoreFailed, MessageStyle::Error);
    return;
  }
  PlayFeedbackSound(FeedbackSound::Success);
}

void CGnssRefStnsControl::ChangeAntenna(CGnssRefStnData& station) {
  CGpsAntennaHtDlg dialog(AntennaHeightMode::OtherAntenna, GetParent());
  // The dialog starts from the station's present antenna, and leaving it without OK changes
  // nothing.
  dialog.m_antenna = station.GetAntenna();
  if (dialog.DoModal() != DialogResult::Ok) return;
  CAntenna antenna;
  dialog.GetAntenna(antenna);
  // The write below reports.
  std::ignore = station.SetAntenna(antenna.m_name, antenna.m_measuredHeight, antenna.m_measureToIndex);
  // The station in memory is changed first and then written, so a failed write is reported but
  // does not bring the former antenna back. The row shows no antenna data and needs no rebuilding.
  if (!GetGnssRefStationManager().WriteStation(station.m_name, station))
    MessageBoxByIdType(kStoreFailed, MessageStyle::Error);
}

}  // namespace corvane
