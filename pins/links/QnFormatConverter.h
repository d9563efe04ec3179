// Format converters: a small component put between a sender and a sink that share no data type,
// with an input sink pin that takes the sender's type and an output source pin that sends the
// sink's; and the owning list in which a source pin or a state link keeps the ones it made.
#pragma once

#include "pins/core/QnDataTypes.h"

#include "host/classes/Component.h"

class TQnSinkPin;
class TQnSourcePin;

// A converter between a sender and a sink of different data types: an input sink pin and an output
// source pin.
class TQnFormatConverter : public QnHost::TComponent {
  QN_CLASS(TQnFormatConverter)
public:
  // Converters have no owner. A concrete converter's default constructor is its class's
  // constructor: it makes its output pin, then its input pin, both owned by the converter, and
  // hands them to SetPins.
  TQnFormatConverter();

  // A new converter of the class; raises EConvertError when the class is no converter class.
  static TQnFormatConverter* Create(TQnFormatConverterClass AClass);

  // Frees the input pin, then the output pin; each drops its links as it goes.
  void BeforeDestruction() override;

  // The input pin, which takes the sender's data type, and the output pin, which sends the
  // sink's; null until SetPins.
  TQnSinkPin* InputPin() const { return FInputPin; }
  TQnSourcePin* OutputPin() const { return FOutputPin; }

protected:
  // Takes the two pins and lists the input among the output's function sources, so that a loop
  // through the converter is found like any other.
  void SetPins(TQnSinkPin* AInputPin, TQnSourcePin* AOutputPin);

private:
  TQnSinkPin* FInputPin = nullptr;
  TQnSourcePin* FOutputPin = nullptr;
};
QN_DEFINE_CLASS(TQnFormatConverter, QnHost::TComponent);

// An ordered list of converters that owns them: deleting an item, clearing the list or freeing it
// frees the converters.
class TQnFormatConverterList : public QnHost::TObject {
  QN_CLASS(TQnFormatConverterList)
public:
  TQnFormatConverterList() = default;
  ~TQnFormatConverterList() override { Clear(); }

  // The number of converters, and the one at Index (EListError out of bounds).
  int Count() const { return FItems.Count(); }
  TQnFormatConverter* operator[](int Index) const { return FItems[Index]; }
  // Appends a converter, which the list then owns; its index.
  int Add(TQnFormatConverter* AConverter) { return FItems.Add(AConverter); }
  // The position of the converter, or -1.
  int IndexOf(const TQnFormatConverter* AConverter) const;
  // Takes the converter at Index out of the list without freeing it.
  TQnFormatConverter* Extract(int Index) { return FItems.Extract(Index); }
  // Frees the converter at Index and takes it out.
  void Delete(int Index);
  // Frees every converter.
  void Clear();

private:
  QnHost::TList<TQnFormatConverter*> FItems;
};
QN_DEFINE_CLASS(TQnFormatConverterList, QnHost::TObject);
