// TQnObjectList: an ordered list of framework objects that does not own them,
// reference-counted and freed with its last interface reference; used for chains of pins.
#pragma once

#include "host/system/Lists.h"
#include "host/system/Object.h"

// No GUID of its own: it is handed out by reference, never asked for.
struct IQnObjectList : QnHost::IInterface {
  // Replaces the item at Index.
  virtual void PutItem(int Index, QnHost::TObject* Item) = 0;
  // The item at Index.
  virtual QnHost::TObject* GetItem(int Index) = 0;
  // The number of items.
  virtual int GetCount() = 0;
  // Appends an item.
  virtual void Add(QnHost::TObject* AItem) = 0;
};

class TQnObjectList : public QnHost::TImplements<QnHost::TInterfacedObject, IQnObjectList>,
                      public QnHost::TList<QnHost::TObject*> {
  QN_CLASS(TQnObjectList)
public:
  // Indexes outside 0..Count-1 raise EListError, as the host's list does.
  void PutItem(int Index, QnHost::TObject* Item) override { (*this)[Index] = Item; }
  // The list operations of IQnObjectList on this list.
  QnHost::TObject* GetItem(int Index) override { return (*this)[Index]; }
  // The number of items.
  int GetCount() override { return Count(); }
  // Appends AItem.
  void Add(QnHost::TObject* AItem) override { QnHost::TList<QnHost::TObject*>::Add(AItem); }
};
QN_DEFINE_CLASS(TQnObjectList, QnHost::TInterfacedObject);
