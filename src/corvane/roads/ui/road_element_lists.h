#pragma once

#include "corvane/namespace.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CRoadRecord;

/// The elements of one of a road's alignments as its road-XML record holds them, one row each: the kind, its
/// stations and its defining values. Set the road before running it.
class CViewRoadsViewSegments : public CDialogCE {
 public:
  explicit CViewRoadsViewSegments(Window* owner);

  CRoadRecord* m_pRoad = nullptr;  ///< Borrowed.

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  virtual void FillRows() = 0;
  virtual void InsertColumns() = 0;

  CEasyListCtrl m_list;
};

/// The horizontal alignment: straights, arcs and spirals.
class CViewRoadsViewHal final : public CViewRoadsViewSegments {
 public:
  explicit CViewRoadsViewHal(Window* owner = nullptr) : CViewRoadsViewSegments(owner) {}

 protected:
  void FillRows() override;
  void InsertColumns() override;
};

/// The vertical alignment: points of intersection, arcs and parabolas.
class CViewRoadsViewVal final : public CViewRoadsViewSegments {
 public:
  explicit CViewRoadsViewVal(Window* owner = nullptr) : CViewRoadsViewSegments(owner) {}

 protected:
  void FillRows() override;
  void InsertColumns() override;
};

}  // namespace corvane
