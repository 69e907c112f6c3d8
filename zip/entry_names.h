// Rules for the names an archive stores for its entries.
#pragma once

#include <string_view>

namespace zip {

// True when a ".." segment (between "/", "\\" or the ends of the name) would lead out of the
// folder the entry is extracted into. Windows drops trailing dots and spaces from names, so
// any segment of nothing but dots and spaces with two dots or more counts as one: ".. " and
// "..." could end up as "..".
bool HasParentSegment(std::string_view name);

// True when a segment (between "/", "\\", ":" or the ends of the name) names a Windows
// device: CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9 (also with the superscript digits
// 1 to 3 of the Windows code pages), CONIN$ or CONOUT$, in any case, with or without an
// extension, with trailing spaces or dots. Writing to such a name writes to the device, and
// the entry's bytes never reach a file; the same rule holds on every host, so that no host
// makes an archive the product would lose.
bool HasDeviceSegment(std::string_view name);

// A name the reader refuses: either of the above.
inline bool IsUnsafeName(std::string_view name) {
  return HasParentSegment(name) || HasDeviceSegment(name);
}

}  // namespace zip
