// TQnPinCollection: what a pin, and the search for a pin's property path, ask of the pin list
// that holds the pin: its pins in order, each with its name. The pin list implements it.
#pragma once

#include <string>

class TQnBasicPin;

class TQnPinCollection {
public:
  // The number of entries.
  virtual int Count() = 0;
  // The position of Item, or -1 when the list does not hold it.
  virtual int IndexOf(TQnBasicPin* Item) = 0;
  // The pin at Index; raises EListError for an index out of bounds.
  virtual TQnBasicPin* GetPin(int Index) = 0;
  // The name of the entry at Index, as stored pin paths name it.
  virtual std::string GetPinName(int Index) = 0;

protected:
  ~TQnPinCollection() = default;
};
