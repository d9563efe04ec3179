/*
 * Turns a GUID into its braced text and back, with guid_detail doing the shape check and the
 * parsing.
 */
#include "host/system/Guid.h"

#include "host/system/Exceptions.h"

#include <cstdio>

namespace QnHost {

std::string GUIDToString(const TGUID& G) {
  // The text is 38 characters, so 39 bytes hold it with its terminator.
  char Buffer[39];
  std::snprintf(Buffer, sizeof Buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(G.D1), static_cast<unsigned>(G.D2),
                static_cast<unsigned>(G.D3), G.D4[0], G.D4[1], G.D4[2], G.D4[3], G.D4[4], G.D4[5],
                G.D4[6], G.D4[7]);
  return Buffer;
}

TGUID StringToGUID(std::string_view Text) {
  // Must come first: the parser reads fixed positions and checks neither length nor digits.
  if (!guid_detail::IsGUIDText(Text))
    throw EConvertError("'" + std::string(Text) + "' is not a valid GUID value");
  return guid_detail::ParseGUIDText(Text);
}

} // namespace QnHost
