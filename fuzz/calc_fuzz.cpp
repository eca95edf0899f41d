// libFuzzer target over the number reader and the calculate command.
//
// Input: the first byte is the decimal separator; the rest is up to six field
// texts separated by tabs (missing ones are empty). Every field must read as
// a finite double or fail with EConvertError, and the command must yield
// exactly one outcome: a refusal with its message, a well-formed point, or an
// arithmetic failure. Either way the caller's control word survives.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string_view>

#include "calc/calculate.h"
#include "calc/number_reader.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numeric_environment.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckRead(std::string_view text, char separator) {
  try {
    Require(std::isfinite(calc::ReadNumber(text, separator)));
  } catch (const rtl::EConvertError&) {
  }
}

bool IsPointText(const std::string& text) {
  static const std::regex point("x: (0|-?[1-9][0-9]*) z: (0|-?[1-9][0-9]*)");
  return std::regex_match(text, point);
}

void CheckCalculate(const calc::FieldTexts<char>& fields, char separator) {
  using Kind = calc::Outcome::Kind;
  try {
    const calc::Outcome outcome = calc::Calculate(fields, separator);
    switch (outcome.kind) {
      case Kind::kNotNumbers:
        Require(outcome.text == calc::kNotNumbersMessage);
        break;
      case Kind::kZeroAngle:
        Require(outcome.text == calc::kZeroAngleMessage);
        break;
      case Kind::kEqualSlopes:
        Require(outcome.text == calc::kEqualSlopesMessage);
        break;
      case Kind::kPoint: Require(IsPointText(outcome.text)); break;
      default: Require(false);
    }
  } catch (const rtl::EMathError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;
  const char separator = static_cast<char>(data[0]);
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

  calc::FieldTexts<char> fields{};
  for (auto& field : fields) {
    const std::size_t tab = rest.find('\t');
    field = rest.substr(0, tab);
    rest = tab == std::string_view::npos ? std::string_view()
                                         : rest.substr(tab + 1);
  }

  const std::uint16_t control_word = rtl::GetX87ControlWord();
  for (const auto field : fields) CheckRead(field, separator);
  CheckCalculate(fields, separator);
  Require(rtl::GetX87ControlWord() == control_word);
  return 0;
}
