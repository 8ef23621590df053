/*
 * Lists the figures of a level loop that is about to be closed and lets the surveyor accept them
 * or back out. When the dialog opens, the caller's totals become labelled rows, and the loop
 * length, the sight difference and the misclosure are derived from them on the way. If the closing
 * point is found in the job, the allowed misclosure is written back into the caller's totals as
 * the rows are made, so it is there whichever way the dialog ends. The button only ends the dialog
 * with Ok; the loop itself is not stored here.
 */
#include "corvane/levelling/ui/level_close_loop_dialog.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/unit_names.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/level_checks.h"
#include "corvane/setup/level_run.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;

constexpr DialogId kLayout{20630};
constexpr ControlId kCloseLoop{2697};
constexpr ControlId kResults{695};

constexpr TextId kLoop{4430};
constexpr TextId kStartBenchmark{4431};
constexpr TextId kDescription{2065};
constexpr TextId kStartElevation{4432};
constexpr TextId kClosingPoint{4433};
constexpr TextId kClosingDescription{4434};
constexpr TextId kKnownElevation{4435};
constexpr TextId kComputedElevation{4436};
constexpr TextId kStartMinusComputed{4437};
constexpr TextId kLongestBacksight{4438};
constexpr TextId kShortestBacksight{4439};
constexpr TextId kLongestForesight{4440};
constexpr TextId kShortestForesight{4441};
constexpr TextId kLargestSightDifference{4442};
constexpr TextId kLoopDifference{4443};
constexpr TextId kLoopLength{4424};
constexpr TextId kAllowedMisclosure{4425};
constexpr TextId kMisclosure{4426};
constexpr TextId kOutOfTolerance{7348};

// The mark goes in front of the label with a space between them and becomes part of the row's
// text; an unmarked label comes back as loaded.
QString Marked(TextId label, bool marked) {
  const QString text = framework::LoadResourceString(label);
  return marked ? framework::LoadResourceString(kOutOfTolerance) + " " + text : text;
}

}  // namespace

// The job and the totals are held by reference, so both must outlive the dialog.
CLevelCloseLoopDlg::CLevelCloseLoopDlg(const CCorvaneDoc& job, QString loopName, LevelLoopTotals& totals)
    : CDialogCE(kLayout), m_job(job), m_loopName(std::move(loopName)), m_totals(totals) {
  ShowCancelButton();
  m_results.SetBoldText(false);
  OnClick(kCloseLoop, [this] { OnCloseLoop(); });
}

// The list marks a misclosure out of tolerance; closing is the surveyor's call.
void CLevelCloseLoopDlg::OnCloseLoop() {
  CloseDialog(DialogResult::Ok);
}

void CLevelCloseLoopDlg::DoDataExchange(CDataExchange& dx) {
  DDX_ResultList(dx, kResults, m_results);
}

void CLevelCloseLoopDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  FillClosingList();
}

void CLevelCloseLoopDlg::FillClosingList() {
  const CCorvaneDoc* job = &m_job;
  const LevelSettings& level = GetSettings().m_level;
  // Emptied first, so that filling the list again does not double its rows.
  m_results.DeleteAllLines();
  m_results.AddLine(framework::FormatResourceStringValue(kLoop, m_loopName), m_loopName);
  m_results.AddLine(kStartBenchmark, GetPointNameById(*job, m_totals.startBenchmark));
  m_results.AddLine(kDescription, m_totals.description);
  m_results.AddConvertedDistanceLine(kStartElevation, m_totals.startElevation);
  m_results.AddLine(kClosingPoint, GetPointNameById(*job, m_totals.closingPoint));
  const CPointRecord* closing = job->GetPointDatabase().FindPointById(m_totals.closingPoint);
  // Without a record for the closing point the list ends after that point's name, and the allowed
  // misclosure in the totals stays as the caller had it.
  if (closing) {
    m_results.AddLine(kClosingDescription, closing->GetDescription());
    m_results.AddConvertedDistanceLine(kKnownElevation, m_totals.knownClosingElevation);
    m_results.AddConvertedDistanceLine(kComputedElevation, m_totals.computedClosingElevation);
    // Only a loop that ends on its start benchmark gets this row. A start of 100.000 and a
    // computed 100.012 give -0.012, the opposite sign to the misclosure further down, which is
    // computed minus known.
    if (m_totals.closingPoint == m_totals.startBenchmark && IsSet(m_totals.startElevation) &&
        IsSet(m_totals.computedClosingElevation)) {
      m_results.AddConvertedDistanceLine(kStartMinusComputed,
                                         m_totals.startElevation - m_totals.computedClosingElevation);
    }
    m_results.AddDistanceLine(kLongestBacksight, m_totals.longestBacksight);
    m_results.AddDistanceLine(kShortestBacksight, m_totals.shortestBacksight);
    m_results.AddDistanceLine(kLongestForesight, m_totals.longestForesight);
    m_results.AddDistanceLine(kShortestForesight, m_totals.shortestForesight);
    const double difference = m_totals.largestSightDifference;
    // The set test comes before the tolerance test, so an unset difference is never compared or
    // marked.
    m_results.AddDistanceLine(
        Marked(kLargestSightDifference, level.checkSightBalancePerSetup && IsSet(difference) &&
                                            ExceedsSightBalanceTolerance(difference, level.sightBalancePerSetup)),
        difference);

    const double backsights = m_totals.backsightDistances;
    const double foresights = m_totals.foresightDistances;
    double loopDifference = kUnset;
    double loopLength = kUnset;
    // Backsights of 120 m and foresights of 115 m give a difference of 5 and a length of 235. If
    // one sum is unset the other stands alone: foresights of 115 m give -115 and 115. With neither
    // set, both results stay unset.
    if (IsSet(backsights) && IsSet(foresights)) {
      loopDifference = backsights - foresights;
      loopLength = backsights + foresights;
    } else if (IsSet(backsights)) {
      loopDifference = loopLength = backsights;
    } else if (IsSet(foresights)) {
      loopDifference = -foresights;
      loopLength = foresights;
    }
    m_results.AddDistanceLine(
        Marked(kLoopDifference, level.checkSightBalancePerLoop && IsSet(loopDifference) &&
                                    ExceedsSightBalanceTolerance(loopDifference, level.sightBalancePerLoop)),
        loopDifference);
    m_results.AddDistanceLine(kLoopLength, loopLength);
    const double misclosure = IsSet(m_totals.computedClosingElevation) && IsSet(m_totals.knownClosingElevation)
                                  ? m_totals.computedClosingElevation - m_totals.knownClosingElevation
                                  : kUnset;
    // Needs the loop length worked out above, so this step cannot move ahead of it.
    const LevelMisclosureAllowance allowance =
        ComputeLoopMisclosureAllowance(GetSettings().m_level, loopLength, misclosure);
    m_totals.allowedMisclosure = allowance.allowed;
    m_results.AddLine(kAllowedMisclosure, allowance.allowedText, GetDistanceUnitName());
    // Marked whatever the switch of the misclosure check: closing the loop is the moment to see it.
    const bool exceeds = ExceedsAllowedMisclosure(misclosure, allowance.allowed);
    m_results.AddLine(Marked(kMisclosure, exceeds), allowance.misclosureText, GetDistanceUnitName());
  }
  m_results.AutoSizeColumns();
  LoadControls();
}

}  // namespace corvane
