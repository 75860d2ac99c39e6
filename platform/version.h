#pragma once

namespace glossaro {
// Shown in the caption and compared byte for byte with the update server's version file.
inline constexpr char ProgramVersion[] = "1.0.0.9";
} // namespace glossaro
