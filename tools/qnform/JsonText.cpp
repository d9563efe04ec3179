/*
 * Escapes text byte by byte, leaving bytes outside ASCII as they are.
 */
#include "tools/qnform/JsonText.h"

#include <cstdio>

std::string JsonString(std::string_view Text) {
  std::string Out = "\"";
  for (char C : Text) {
    // Where char is signed, bytes from 0x80 up would otherwise compare as below 0x20.
    const auto Byte = static_cast<unsigned char>(C);
    if (C == '"' || C == '\\') {
      Out += '\\';
      Out += C;
    } else if (Byte < 0x20) {
      char Escape[8];
      std::snprintf(Escape, sizeof Escape, "\\u%04x", Byte);
      Out += Escape;
    } else {
      Out += C;
    }
  }
  return Out + "\"";
}
