#pragma once
// How the data exchange reads a number from an edit: at most the first 31
// characters count; blanks and tabs may stand before and after one decimal
// number with an optional sign; a minus on an unsigned number wraps modulo
// 2^32; a number too large for its type saturates (and then fails its range
// check); a result of zero counts only when the number is written starting
// with the digit 0. Anything else is refused (nullopt).

#include <QStringView>

#include <cstdint>
#include <optional>

std::optional<std::uint32_t> ParseUnsignedText(QStringView text);
std::optional<std::int32_t> ParseSignedText(QStringView text);

// A signed quantity that an unsigned 32-bit field carries modulo 2^32: the
// signed number (-1) or its unsigned spelling (4294967295), stored as the
// same bits. Numbers past both spellings saturate at the signed end they
// passed (2^31 - 1 or -2^31), so that no number aliases a small one.
std::optional<std::uint32_t> ParseWrappedText(QStringView text);
