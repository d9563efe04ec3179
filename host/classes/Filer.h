// TFiler: what the reader and the writer of the form stream share: the root component being
// streamed and the defined properties through which an object stores data beyond its published
// properties.
#pragma once

#include "host/system/Method.h"

#include <cstdint>
#include <string>

namespace QnHost {

class TComponent;
class TReader;
class TWriter;

// The kinds of value in the form stream, as TReader::NextValue reports them. True, False and nil
// are words of their own kinds; ReadIdent accepts them as identifiers too.
enum TValueType : uint8_t {
  vaNull, // no further value here: the end of a list or of the property's value
  vaList,
  vaInteger,
  vaFloat,
  vaString,
  vaIdent,
  vaFalse,
  vaTrue,
  vaNil,
  vaSet,
};

// Reads and writes a defined property (DefineProperty).
using TReaderProc = TMethod<void(TReader* Reader)>;
using TWriterProc = TMethod<void(TWriter* Writer)>;

// Limits for stored text, so that no input, however hostile, makes the reader exhaust the stack,
// allocate without bound or run for long; each limit exceeded is an EReadError that names it.
// Lists and objects nest at most this deep, in stored text and while writing.
inline constexpr int MaxFormNesting = 32;
// Characters of one identifier (a dotted pin path is one identifier).
inline constexpr int MaxFormIdentLength = 1024;
// Bytes of one string value, once its quotes and character codes are decoded.
inline constexpr int MaxFormStringLength = 1 << 20;
// Elements of one list or members of one set.
inline constexpr int MaxFormListLength = 100000;

class TFiler {
public:
  TFiler() = default;
  TFiler(const TFiler&) = delete;
  TFiler& operator=(const TFiler&) = delete;
  virtual ~TFiler() = default;

  // Declares one defined property of the object whose DefineProperties is running. The writer
  // calls WriteData when HasData is true; the reader calls ReadData when the stream names the
  // property. Each callback reads or writes exactly one value.
  virtual void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc WriteData,
                              bool HasData) = 0;

  // The root component being read or written; null outside ReadRootComponent/WriteRootComponent.
  TComponent* Root() const { return FRoot; }

protected:
  // The root component being read or written.
  TComponent* FRoot = nullptr;
};

} // namespace QnHost
