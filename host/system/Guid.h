// TGUID: the 16-byte identifier of interfaces and data types, with its 38-character text form.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace QnHost {

struct TGUID {
  // The four parts of the GUID, in the order of its text form.
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  uint8_t D4[8] = {};

  // Whether every byte is zero (GUID_NULL).
  constexpr bool IsNull() const { return *this == TGUID{}; }
  // Two word compares, not sixteen byte compares: interface queries on every delivery use it.
  friend constexpr bool operator==(const TGUID& A, const TGUID& B) {
    return A.D1 == B.D1 && A.D2 == B.D2 && A.D3 == B.D3 &&
           std::bit_cast<uint64_t>(A.D4) == std::bit_cast<uint64_t>(B.D4);
  }
};

// A GUID passed by address; null for none.
using PGUID = const TGUID*;

// The null GUID, all zeros.
inline constexpr TGUID GUID_NULL{};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal digits.
std::string GUIDToString(const TGUID& Guid);

// The inverse of GUIDToString (either case of digit); raises EConvertError for any other text.
TGUID StringToGUID(std::string_view Text);

namespace guid_detail {
constexpr int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}
constexpr bool IsHexRun(std::string_view S, std::size_t From, std::size_t Count) {
  for (std::size_t I = From; I < From + Count; ++I)
    if (HexDigit(S[I]) < 0) return false;
  return true;
}
constexpr uint64_t HexValue(std::string_view S, std::size_t From, std::size_t Count) {
  uint64_t V = 0;
  for (std::size_t I = From; I < From + Count; ++I)
    V = V * 16 + static_cast<uint64_t>(HexDigit(S[I]));
  return V;
}
// Checks the shape "{8-4-4-4-12}"; used both at compile time and by StringToGUID.
constexpr bool IsGUIDText(std::string_view S) {
  if (S.size() != 38 || S[0] != '{' || S[37] != '}') return false;
  if (S[9] != '-' || S[14] != '-' || S[19] != '-' || S[24] != '-') return false;
  return IsHexRun(S, 1, 8) && IsHexRun(S, 10, 4) && IsHexRun(S, 15, 4) && IsHexRun(S, 20, 4) &&
         IsHexRun(S, 25, 12);
}
constexpr TGUID ParseGUIDText(std::string_view S) {
  TGUID G;
  G.D1 = static_cast<uint32_t>(HexValue(S, 1, 8));
  G.D2 = static_cast<uint16_t>(HexValue(S, 10, 4));
  G.D3 = static_cast<uint16_t>(HexValue(S, 15, 4));
  G.D4[0] = static_cast<uint8_t>(HexValue(S, 20, 2));
  G.D4[1] = static_cast<uint8_t>(HexValue(S, 22, 2));
  for (int I = 0; I < 6; ++I)
    G.D4[2 + I] = static_cast<uint8_t>(HexValue(S, 25 + 2 * static_cast<std::size_t>(I), 2));
  return G;
}
} // namespace guid_detail

// A GUID written as text in source code, checked at compile time:
//   static constexpr TGUID IID = MakeGUID("{2BFF1BE1-1698-4CFA-A427-9E0801C5B357}");
consteval TGUID MakeGUID(std::string_view Text) {
  if (!guid_detail::IsGUIDText(Text)) throw "malformed GUID text";
  return guid_detail::ParseGUIDText(Text);
}

} // namespace QnHost
