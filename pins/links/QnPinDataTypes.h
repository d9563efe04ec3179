// What kind of pin a pin is and the data types it sends and takes, by the pin's own answers, for
// messages and tools: what a link would be negotiated from, listed by name.
#pragma once

#include "host/system/Guid.h"

#include <string>
#include <vector>

class TQnBasicPin;

// The data types the pin sends, last tried last: a stream pin's types as its data type group
// narrows them, any other pin's own types; empty for a placeholder.
std::vector<QnHost::TGUID> QnOfferedDataTypes(TQnBasicPin* APin);

// The registered data types (those of the stream type table) the pin accepts, in table order.
std::vector<QnHost::TGUID> QnAcceptedDataTypes(TQnBasicPin* APin);

// The names of the data types, separated by ", "; "no data type" for none.
std::string QnDataTypeNames(const std::vector<QnHost::TGUID>& Types);

// "source pin", "sink pin", "state pin" or "placeholder" ("pin" for any other kind).
const char* QnPinKindName(TQnBasicPin* APin);
