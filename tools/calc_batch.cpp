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
//
// It streams: each line is answered as it arrives, and the answers so far are
// written out before every read of more input, so that a program on the other
// end of two pipes gets its answer before it sends the next line. Memory
// follows the longest line, not the length of the input.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "calc/calculate.h"
#include "calc/number_reader.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numeric_environment.h"
#include "tools/outcome_words.h"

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
  out.reserve(field.size());  // a huge field is copied once, not regrown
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

// Splits a line at its tabs into as many decoded fields as `fields` holds.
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

void CalculateLine(std::string_view line, std::vector<std::string>& fields,
                   std::string& out) {
  if (!SplitFields(line, fields)) {
    out += "bad-case\n";
    return;
  }
  const calc::FieldTexts<char> texts{fields[1], fields[2], fields[3],
                                     fields[4], fields[5], fields[6]};
  const tools::OutcomeWords outcome =
      tools::DescribeCalculation(texts, fields[0][0]);
  out += outcome.word;
  if (!outcome.point.empty()) {
    out += '\t';
    out += outcome.point;
  }
  out += '\n';
}

void ReadNumberLine(std::string_view line, std::vector<std::string>& fields,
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
  } catch (const rtl::EConvertError&) {
    out += "fail";
  }
  out += '\n';
}

// Input is read in blocks of this size, and output written in blocks of about
// this size.
constexpr std::size_t kBlock = 1 << 16;

// ReadSome: one read from standard input of up to `size` bytes; how many it
// got, 0 at the end of input, -1 on an error. It waits only while the input
// holds nothing: a pipe gives what its writer has sent so far.
// WriteSome: one write to standard output of up to `size` bytes; how many it
// wrote, -1 on an error. Writes go straight to the descriptor: through the C
// library's stream, a block written and flushed at every read made a million
// cases take a third longer under Wine.
#ifdef _WIN32
// The C library counts in an int.
unsigned ToCount(std::size_t size) {
  return static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX));
}
long ReadSome(char* data, std::size_t size) {
  return _read(0, data, ToCount(size));
}
long WriteSome(const char* data, std::size_t size) {
  return _write(1, data, ToCount(size));
}
#else
// Calls `move` again for as long as a signal interrupts it.
long Uninterrupted(const auto& move) {
  ssize_t moved;
  do {
    moved = move();
  } while (moved < 0 && errno == EINTR);
  return moved;
}
long ReadSome(char* data, std::size_t size) {
  return Uninterrupted([&] { return read(0, data, size); });
}
long WriteSome(const char* data, std::size_t size) {
  return Uninterrupted([&] { return write(1, data, size); });
}
#endif

// Hands out standard input's lines as they arrive. The buffer holds one
// block, or the line being put together if that is longer: memory follows the
// longest line, not the length of the input.
class LineReader {
 public:
  // The next line without its line feed, or nothing once the input has ended.
  // `before_wait` runs before every read, as any read may wait for the
  // writer; reading stops if it returns false.
  template <class BeforeWait>
  std::optional<std::string_view> Next(BeforeWait before_wait) {
    for (;;) {
      const char* data = buffer_.data();
      const void* newline = std::memchr(data + scanned_, '\n', end_ - scanned_);
      if (newline != nullptr) {
        const auto line_end = static_cast<const char*>(newline) - data;
        return TakeLine(static_cast<std::size_t>(line_end), 1);
      }
      scanned_ = end_;
      if (ended_) {
        if (begin_ == end_) return std::nullopt;
        return TakeLine(end_, 0);  // the last line has no line feed
      }
      MakeRoom();
      if (!before_wait()) return std::nullopt;
      const long got = ReadSome(buffer_.data() + end_, buffer_.size() - end_);
      if (got > 0) {
        end_ += static_cast<std::size_t>(got);
      } else {
        ended_ = true;
        failed_ = got < 0;
      }
    }
  }

  bool failed() const { return failed_; }

 private:
  std::string_view TakeLine(std::size_t line_end, std::size_t terminator) {
    const std::string_view line(buffer_.data() + begin_, line_end - begin_);
    begin_ = scanned_ = line_end + terminator;
    return line;
  }

  // Moves the unfinished line to the front, and doubles the buffer when that
  // line already fills it.
  void MakeRoom() {
    if (begin_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
      end_ -= begin_;
      scanned_ -= begin_;
      begin_ = 0;
    }
    if (end_ == buffer_.size()) buffer_.resize(2 * buffer_.size());
  }

  std::vector<char> buffer_ = std::vector<char>(kBlock);
  std::size_t begin_ = 0;    // where the unfinished line starts
  std::size_t scanned_ = 0;  // no line feed before this
  std::size_t end_ = 0;      // end of what has been read
  bool ended_ = false;
  bool failed_ = false;
};

// Writes out the results gathered so far; false if standard output failed.
bool WriteOut(std::string& output) {
  for (std::size_t done = 0; done < output.size();) {
    const long wrote = WriteSome(output.data() + done, output.size() - done);
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  output.clear();
  return true;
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
  rtl::ResetX87();

  // Results go out whenever the input may keep us waiting, so that every
  // answer to what the writer has sent reaches it: calc-batch can sit in a
  // pipe.
  LineReader reader;
  std::vector<std::string> fields(read_mode ? 2 : 7);
  std::string output;
  bool write_failed = false;
  const auto write_before_wait = [&] {
    if (!output.empty() && !WriteOut(output)) write_failed = true;
    return !write_failed;
  };
  while (const auto next = reader.Next(write_before_wait)) {
    std::string_view line = *next;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (read_mode) {
      ReadNumberLine(line, fields, output);
    } else {
      CalculateLine(line, fields, output);
    }
    if (output.size() >= kBlock && !WriteOut(output)) return 1;
  }
  if (write_failed || reader.failed()) return 1;
  return WriteOut(output) ? 0 : 1;
}
