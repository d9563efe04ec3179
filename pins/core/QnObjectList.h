// TQnObjectList: an ordered list of framework objects that does not own them,
// reference-counted and freed with its last interface reference; used for chains of pins.
#pragma once

#include "host/system/Lists.h"
#include "host/system/Object.h"

// No GUID of its own: it is handed out by reference, never asked for.
struct IQnObjectList : IInterface {
  // Replaces the item at Index.
  virtual void PutItem(int Index, TObject* Item) = 0;
  // The item at Index.
  virtual TObject* GetItem(int Index) = 0;
  // The number of items.
  virtual int GetCount() = 0;
  // Appends an item.
  virtual void Add(TObject* AItem) = 0;
};

class TQnObjectList : public TImplements<TInterfacedObject, IQnObjectList>, public TList<TObject*> {
  QN_CLASS(TQnObjectList)
public:
  // Indexes outside 0..Count-1 raise EListError, as the host's list does.
  void PutItem(int Index, TObject* Item) override { (*this)[Index] = Item; }
  TObject* GetItem(int Index) override { return (*this)[Index]; }
  int GetCount() override { return Count(); }
  void Add(TObject* AItem) override { TList<TObject*>::Add(AItem); }
};
QN_DEFINE_CLASS(TQnObjectList, TInterfacedObject);
