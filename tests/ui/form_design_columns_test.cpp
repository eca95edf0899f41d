// The design file's reader takes each column by its name in the header line:
// the file with its columns in the reverse order reads as the same design.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ui/form_design.h"

namespace {

// Keeps empty cells between tabs but adds none after a final tab, the same rule by which ReadForm
// counts a row's cells.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> columns;
  std::istringstream fields(line);
  for (std::string column; std::getline(fields, column, '\t');) {
    columns.push_back(column);
  }
  return columns;
}

std::string Joined(const std::vector<std::string>& columns) {
  std::string line;
  for (const std::string& column : columns) {
    line += (line.empty() ? "" : "\t") + column;
  }
  return line;
}

// The design file with the columns of its header line and of every row in
// the reverse order.
std::string Reversed(const std::string& path) {
  // A file that does not open gives an empty string here; ReadForm's own expectations then report
  // it.
  std::ifstream file(path);
  std::string out;
  for (std::string line; std::getline(file, line);) {
    // The same test for the header line as in ReadForm. The two have to agree, or the names would
    // no longer be reversed along with their rows.
    if (line.rfind("# ", 0) == 0 && line.find('\t') != std::string::npos) {
      // The "# " comes off first and goes back in front, or it would move to the end with the
      // first name: "# name\tclass\ttext" becomes "# text\tclass\tname".
      std::vector<std::string> names = Split(line.substr(2));
      std::reverse(names.begin(), names.end());
      out += "# " + Joined(names) + "\n";
    } else if (line.empty() || line.front() == '#') {
      out += line + "\n";
    } else {
      std::vector<std::string> columns = Split(line);
      std::reverse(columns.begin(), columns.end());
      out += Joined(columns) + "\n";
    }
  }
  return out;
}

void ExpectSameFont(const design::Font& read, const design::Font& expected) {
  EXPECT_EQ(read.face, expected.face);
  EXPECT_EQ(read.height_96, expected.height_96);
}

TEST(FormDesign, ColumnsAreTakenByTheirNamesNotTheirPlaces) {
  const std::string main_form = TORVANEL_TEST_DATA "/main_form_layout.tsv";
  const std::string reversed_path =
      testing::TempDir() + "main_form_layout_reversed.tsv";
  {
    // The inner block closes the stream, so that the whole text is on disk before ReadForm opens
    // it. Binary mode keeps each "\n" a single character on Windows.
    std::ofstream reversed(reversed_path, std::ios::binary);
    reversed << Reversed(main_form);
  }
  const design::Form expected = design::ReadMainForm();
  const design::Form read = design::ReadForm(reversed_path);
  // Removed before the expectations, so that a fatal one below does not leave the file behind.
  std::remove(reversed_path.c_str());

  EXPECT_EQ(read.window_class, expected.window_class);
  EXPECT_EQ(read.client_width_96, expected.client_width_96);
  EXPECT_EQ(read.client_height_96, expected.client_height_96);
  ExpectSameFont(read.font, expected.font);
  EXPECT_EQ(read.caption, expected.caption);
  // Fatal, because the loop runs to the size of one list and indexes both.
  ASSERT_EQ(read.components.size(), expected.components.size());
  for (std::size_t i = 0; i < read.components.size(); ++i) {
    const design::Component& got = read.components[i];
    const design::Component& want = expected.components[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.window_class, want.window_class);
    EXPECT_EQ(got.parent, want.parent);
    EXPECT_EQ(got.bounds_96.left, want.bounds_96.left);
    EXPECT_EQ(got.bounds_96.top, want.bounds_96.top);
    EXPECT_EQ(got.bounds_96.width, want.bounds_96.width);
    EXPECT_EQ(got.bounds_96.height, want.bounds_96.height);
    EXPECT_EQ(got.tab_order, want.tab_order);
    EXPECT_EQ(got.names, want.names);
    // Fatal as well: the next line dereferences both fonts after asking only about the expected
    // one.
    ASSERT_EQ(got.font.has_value(), want.font.has_value());
    if (want.font) ExpectSameFont(*got.font, *want.font);
    EXPECT_EQ(got.live_polite, want.live_polite);
    EXPECT_EQ(got.text, want.text);
  }
}

}  // namespace
