// calc-batch: runs the calculate command, or the number reader, on every line
// of standard input and prints one line of result for each.
//
//   calc-batch          lines SEP<TAB>X1<TAB>Z1<TAB>F1<TAB>X2<TAB>Z2<TAB>F2
//                       print not-numbers, zero-angle, equal-slopes, overflow,
//                       invalid, or point<TAB>x: 5 z: 5
//   calc-batch --read   lines SEP<TAB>TEXT
//                       print the double's bits as 16 hex digits, or fail
//
// SEP is the decimal separator, one byte. Fields may hold the escapes \\, \t,
// \n, \r and \xHH (one byte). A line that does not fit prints bad-case. A CR
// before the line feed is taken as part of a CRLF line end.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "calc/calculate.h"
#include "calc/number_reader.h"
#include "platform/exceptions.h"
#include "platform/numeric_environment.h"

namespace {

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return std::nullopt;
}

// Decodes a field's escapes into `out`; false for a malformed escape.
bool Unescape(std::string_view field, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    if (++i == field.size()) return false;
    switch (field[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 'x': {
        if (field.size() - i < 3) return false;
        const auto high = HexDigit(field[i + 1]);
        const auto low = HexDigit(field[i + 2]);
        if (!high || !low) return false;
        out += static_cast<char>(*high * 16 + *low);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

// Splits a line at its tabs into exactly `count` decoded fields.
bool SplitFields(std::string_view line, std::vector<std::string>& fields) {
  std::size_t begin = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t tab = line.find('\t', begin);
    const bool last = i + 1 == fields.size();
    if (last != (tab == std::string_view::npos)) return false;
    const std::size_t end = last ? line.size() : tab;
    if (!Unescape(line.substr(begin, end - begin), fields[i])) return false;
    begin = end + 1;
  }
  return fields[0].size() == 1;  // the separator
}

std::string_view OutcomeName(calc::Outcome::Kind kind) {
  switch (kind) {
    case calc::Outcome::Kind::kNotNumbers: return "not-numbers";
    case calc::Outcome::Kind::kZeroAngle: return "zero-angle";
    case calc::Outcome::Kind::kEqualSlopes: return "equal-slopes";
    case calc::Outcome::Kind::kPoint: return "point";
  }
  return "?";
}

void CalculateLine(std::string_view line, std::vector<std::string>& fields,
                   std::string& out) {
  if (!SplitFields(line, fields)) {
    out += "bad-case\n";
    return;
  }
  const calc::FieldTexts<char> texts{fields[1], fields[2], fields[3],
                                     fields[4], fields[5], fields[6]};
  try {
    const calc::Outcome outcome = calc::Calculate(texts, fields[0][0]);
    out += OutcomeName(outcome.kind);
    if (outcome.kind == calc::Outcome::Kind::kPoint) {
      out += '\t';
      out += outcome.text;
    }
  } catch (const platform::EOverflow&) {
    out += "overflow";
  } catch (const platform::EInvalidOp&) {
    out += "invalid";
  }
  out += '\n';
}

void ReadLine(std::string_view line, std::vector<std::string>& fields,
              std::string& out) {
  if (!SplitFields(line, fields)) {
    out += "bad-case\n";
    return;
  }
  try {
    const double value = calc::ReadNumber<char>(fields[1], fields[0][0]);
    const auto bits = std::bit_cast<std::uint64_t>(value);
    char hex[16];
    for (int i = 0; i < 16; ++i) {
      hex[i] = "0123456789ABCDEF"[(bits >> (60 - 4 * i)) & 0xF];
    }
    out.append(hex, sizeof hex);
  } catch (const platform::EConvertError&) {
    out += "fail";
  }
  out += '\n';
}

std::string ReadAll(std::FILE* file) {
  std::string data;
  char chunk[1 << 16];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    data.append(chunk, got);
  }
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  const bool read_mode = argc == 2 && std::string_view(argv[1]) == "--read";
  if (argc > 2 || (argc == 2 && !read_mode)) {
    std::fputs("usage: calc-batch [--read] < cases\n", stderr);
    return 2;
  }
#ifdef _WIN32
  // The same bytes in and out as on Linux: no CRLF translation.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  platform::ResetFpu();

  const std::string input = ReadAll(stdin);
  std::vector<std::string> fields(read_mode ? 2 : 7);
  std::string output;
  std::size_t begin = 0;
  while (begin < input.size()) {
    std::size_t end = input.find('\n', begin);
    if (end == std::string::npos) end = input.size();
    std::string_view line(input.data() + begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (read_mode) {
      ReadLine(line, fields, output);
    } else {
      CalculateLine(line, fields, output);
    }
    begin = end + 1;
  }
  std::fwrite(output.data(), 1, output.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
