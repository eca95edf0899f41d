// What the number reader makes of a text, as the tests compare it.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

#include "calc/number_reader.h"
#include "platform/rtl/exceptions.h"

// The bits of what ReadNumber returns, or nullopt when it fails; bits, so
// that -0 differs from 0. The character type comes from the separator.
template <class Char>
std::optional<std::uint64_t> ReadBits(
    std::type_identity_t<std::basic_string_view<Char>> text, Char separator) {
  try {
    return std::bit_cast<std::uint64_t>(calc::ReadNumber(text, separator));
  } catch (const rtl::EConvertError&) {
    return std::nullopt;
  }
}
