// TQnSharedStreamType: the data types a pin can send or accept, each with its submit function, in
// the order their IDs were first added. Pins of one class list the same types with submit
// functions bound to themselves, so the list is kept once for the whole process and counted: each
// pin holds one pointer, and a submit function bound to the holding pin is kept with a mark in
// place of the pin and bound to the pin that reads it. A framework internal, public because the
// pins hold one; the pin that holds it guards it with its sections.
#pragma once

#include "pins/core/QnDataTypes.h"

#include <utility>
#include <vector>

class TQnSharedStreamType {
public:
  TQnSharedStreamType() = default;
  ~TQnSharedStreamType() { Share({}); }
  TQnSharedStreamType(const TQnSharedStreamType&) = delete;
  TQnSharedStreamType& operator=(const TQnSharedStreamType&) = delete;

  // The number of data types.
  int Count() const { return FShared ? static_cast<int>(FShared->first.size()) : 0; }
  // The ID of the data type at Index; EListError out of bounds.
  const QnHost::TGUID& GetID(int Index) const { return At(Index).ID; }
  // The submit function of the data type at Index, bound to AHolder where it was bound to the
  // holder when added; EListError out of bounds.
  TQnSubmit GetSubmitFunc(int Index, const void* AHolder) const {
    const TQnSubmit Submit = At(Index).SubmitFunction;
    if (Submit.Data() != HolderData()) return Submit;
    return TQnSubmit(const_cast<void*>(AHolder), Submit.Code());
  }
  // The index of the first entry with this ID, or -1.
  int IndexOfType(const QnHost::TGUID& ID) const {
    if (!FShared) return -1;
    const TEntries& Entries = FShared->first;
    for (std::size_t I = 0; I < Entries.size(); ++I)
      if (Entries[I].ID == ID) return static_cast<int>(I);
    return -1;
  }
  // Adds a data type at the end; an ID already present keeps its place and takes the new submit
  // function. AHolder is the pin that holds the list.
  void AddType(const QnHost::TGUID& ID, TQnSubmit SubmitFunction, const void* AHolder);

private:
  using TEntries = std::vector<TQnPinTypeEntry>;
  // Read on every state-link fan-out, so inline; out of bounds raises EListError.
  const TQnPinTypeEntry& At(int Index) const {
    if (Index < 0 || Index >= Count()) QnHost::RaiseListIndexError(Index);
    return FShared->first[static_cast<std::size_t>(Index)];
  }
  // Stands for the holding pin in a shared submit function; only its address is used.
  static void* HolderData() { return const_cast<char*>(&HolderMark); }
  static const char HolderMark;
  // Takes the shared list equal to AEntries (none when empty) and lets the old one go; a list
  // goes from the process with its last holder.
  void Share(TEntries AEntries);
  // A node of the process-wide table, which stays where it is while the table changes.
  std::pair<const TEntries, int32_t>* FShared = nullptr;
};
