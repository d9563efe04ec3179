// Data type groups: a component that passes data through lists the input sink in its output's
// DataTypeSources, and all pins joined this way, through links and through such lists, form a
// group that narrows each other's data types. TQnDataTypeWalk answers, for one pin of a group,
// which data types can travel (as a narrowed candidate list, or as a check of one type), and
// TQnDataTypeRenegotiation makes the group's links choose their data types again after a link
// was made.
#pragma once

#include "pins/core/QnSharedStreamType.h"

#include <cstdint>

class TQnBasicPin;
class TQnSinkPin;
class TQnSourcePin;
struct TQnPinEntry;

// The steps a walk through a group is inside of, innermost first. A step never runs again inside
// itself, so that a walk through a group with a cycle ends.
struct TQnGroupPath {
  const TQnBasicPin* Pin;
  uint8_t Role;
  const TQnGroupPath* Outer;

  static bool Contains(const TQnGroupPath* Path, const TQnBasicPin* APin, uint8_t ARole);
};

class TQnDataTypeWalk {
public:
  enum TKind : uint8_t {
    wkDownStreamTypes, // narrows the types a pin can send down stream
    wkUpStreamTypes,   // narrows the types a pin can send up stream
    wkDownStreamCheck, // whether one type can travel down stream
    wkUpStreamCheck,   // whether one type can travel up stream
  };

  // A list walk for Requester, narrowing Types in place.
  TQnDataTypeWalk(TKind Kind, TQnBasicPin* Requester, TQnPinStreamType* Types);
  // A check walk of DataTypeID for the pin whose check was asked.
  TQnDataTypeWalk(TKind Kind, TQnBasicPin* Requester, const QnHost::TGUID& DataTypeID);

  // The walk from the pin it was asked at, once that pin's own types are in the list. A check
  // answers 0 when the type can travel, else the first non-zero code met; a list walk 0.
  int32_t FromSource(TQnSourcePin* S);
  int32_t FromSink(TQnSinkPin* K);

private:
  enum TRole : uint8_t { roClimb, roClimbSource, roVisitSource, roVisitSink };

  bool IsListWalk() const { return FKind == wkDownStreamTypes || FKind == wkUpStreamTypes; }
  // Up stream is off for a sink that ignores it or has no data types of its own.
  bool StopsUpStream(TQnSinkPin* K) const;

  // Towards the top of the group.
  int32_t Climb(TQnSinkPin* K, const TQnGroupPath* Outer);
  int32_t ClimbSource(TQnSourcePin* U, const TQnGroupPath* Outer);
  // Down from it.
  int32_t VisitSource(TQnSourcePin* S, const TQnGroupPath* Outer);
  int32_t VisitSink(TQnSinkPin* K, const TQnGroupPath* Outer);
  // VisitSink on each sink S is linked to (the converter's input for a link through one), and
  // VisitSource on each source that follows K's type; under the caller's section of S or K.
  int32_t VisitLinkedSinks(TQnSourcePin* S, const TQnGroupPath* Outer);
  int32_t VisitDependants(TQnSinkPin* K, const TQnGroupPath* Outer);

  int32_t SourceFilter(TQnSourcePin* S);
  int32_t SinkFilter(TQnSinkPin* K);
  // Removes from the candidate list every type the test refuses.
  template <class TRefuses> void RemoveRefused(TRefuses&& Refuses);
  // Orders the candidates like the types of the first top of the group reached, once per list.
  void OrderLikeTop(const TQnSharedStreamType& TopTypes);

  TKind FKind;
  TQnBasicPin* FRequester;
  TQnPinStreamType* FTypes = nullptr;
  QnHost::TGUID FDataTypeID;
  bool FOrdered = false;
};

// RenegotiateDataTypes of a sink: every link of the group whose data type differs from the one
// just made is negotiated again, and its sink receives its source's current value once more.
class TQnDataTypeRenegotiation {
public:
  // ChangedID: the type of the link just made to Origin, the sink the renegotiation starts at.
  TQnDataTypeRenegotiation(const QnHost::TGUID& ChangedID, TQnSinkPin* Origin)
      : FChangedID(ChangedID), FOrigin(Origin) {}

  void Renegotiate(TQnSinkPin* K) { Renegotiate(K, nullptr); }

  // What lets a link to a source that follows no sink's type skip the source's other records:
  // as of the source's records version and the data type dependants epoch it noted, every record
  // has one data type and no sink behind a record passes its type on. Each under S's write
  // section. Whether the note holds now:
  static bool RecordsQuiet(TQnSourcePin* S);
  // After LinkPin added Record to S while the note held: the note goes on holding when the new
  // record has the type of the others and its receiver passes no type on.
  static void RecordAdded(TQnSourcePin* S, const TQnPinEntry& Record);
  // A sink began to pass its type on to another source: every note is void.
  static void DependantAdded();

private:
  enum TRole : uint8_t { roRenegotiate, roRefreshLinks, roReSink };

  void Renegotiate(TQnSinkPin* K, const TQnGroupPath* Outer);
  void RefreshLinks(TQnSourcePin* S, const TQnGroupPath* Outer);
  void ReSink(TQnSinkPin* K, const TQnGroupPath* Outer);
  static bool HasDependants(TQnSinkPin* K);
  static TQnBasicPin* ConnectionSourceOf(TQnSinkPin* K);

  QnHost::TGUID FChangedID;
  TQnSinkPin* FOrigin;
};
