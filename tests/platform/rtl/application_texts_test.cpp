// The texts the application forms by rule.
#include "platform/rtl/application_texts.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace {

// Lowers A to Z alone; the system's rule lowers every script (that is
// checked in process on Windows).
void LowerAscii(std::span<wchar_t> text) {
  for (wchar_t& c : text) {
    // L'V' lies 21 past L'A' and becomes the letter 21 past L'a'; a digit, a dot or a Cyrillic
    // letter stays as it is.
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
}

TEST(ApplicationTexts, TitleIsTheFileNameUpToTheFirstDotInLowerCaseAfterItsFirst) {
  // The dot is looked for after the last backslash: "C:\dotted.dir\TORVANEL.EXE" gives "Torvanel",
  // not a cut inside the directory. ".hidden.exe" has nothing before its first dot, so its title
  // is empty, and "tORVANEL" keeps its small first letter.
  const struct {
    const wchar_t* path;
    const wchar_t* title;
  } cases[] = {
      // path                                   title
      {L"C:\\Tools\\ZOZEVA.EXE",                L"Zozeva"},
      {L"C:\\Tools\\my.tool.exe",               L"my"},
      {L"C:\\Program Files\\Torvanel.exe",      L"Torvanel"},
      {L"C:\\dotted.dir\\TORVANEL.EXE",         L"Torvanel"},
      {L"\\\\server\\share\\Z.EXE",             L"Z"},
      {L"C:\\Tools\\.hidden.exe",               L""},
      {L"noslash",                              L"noslash"},
      {L"C:\\Tools\\tORVANEL.EXE",              L"torvanel"},
      {L"C:/Tools/TORVANEL.EXE",                L"C:/tools/torvanel"},  // "/" cuts nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rtl::TitleFromExecutablePath(c.path, LowerAscii), c.title)
        << c.path;
  }
}

TEST(ApplicationTexts, ErrorBoxEndsTheMessageWithAFullStopWhereItSortsAfterOne) {
  // By character code "!" (0x21) and ")" (0x29) come before the full stop (0x2E) and add nothing,
  // while "2" (0x32) and the Cyrillic "а" come after it. An empty message has no last character to
  // compare and stays empty.
  const struct {
    const wchar_t* message;
    const wchar_t* shown;
  } cases[] = {
      // message                        shown
      {L"Floating point overflow",      L"Floating point overflow."},
      {L"Done.",                        L"Done."},
      {L"Stop!",                        L"Stop!"},
      {L"(see above)",                  L"(see above)"},
      {L"Ошибка",                       L"Ошибка."},
      {L"1/2",                          L"1/2."},
      {L"",                             L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rtl::ErrorBoxText(c.message), c.shown) << c.message;
  }
}

}  // namespace
