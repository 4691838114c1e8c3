/*
 * Helpers for blank-padded fixed-length text, control-character display, upper casing and
 * rounding. Fixed is the one place that cuts or pads; FieldOrWhole and Assign size their results
 * through it. SameText and IsBlank compare through TrimRight, so only trailing spaces are ignored;
 * tabs are not trimmed.
 */
#include "common/text.h"

#include <algorithm>
#include <cmath>

namespace common {

std::string Fixed(std::string_view s, std::size_t n) {
  std::string out(s.substr(0, n));
  out.resize(n, ' ');
  return out;
}

std::string FieldOrWhole(std::string_view s, std::size_t n) { return Fixed(s, std::max(n, s.size())); }

void Assign(std::string& dst, std::string_view s) { dst = Fixed(s, dst.size()); }

std::string_view TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

bool SameText(std::string_view a, std::string_view b) { return TrimRight(a) == TrimRight(b); }

bool IsBlank(std::string_view s) { return TrimRight(s).empty(); }

bool HasControlCharacter(std::string_view text) {
  return std::ranges::any_of(text, [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

std::string ShowControlCharacters(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      out += '^';
      // Flipping bit 0x40 maps codes 0 to 31 onto '@' to '_' and 127 onto '?': code 1 gives 'A'
      // and 27 gives '['.
      out += static_cast<char>(u ^ 0x40);
    } else {
      out += c;
    }
  }
  return out;
}

std::string HoldsControlCharacter(std::string_view name) {
  // Only the first control character is shown in the parenthesis.
  const auto c = std::ranges::find_if(name, [](char ch) { return HasControlCharacter({&ch, 1}); });
  const std::string shown = c == name.end() ? std::string() : ShowControlCharacters({&*c, 1});
  return "holds a control character (shown as " + shown + "): " + ShowControlCharacters(name);
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// std::lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int Nint(float x) { return static_cast<int>(std::lround(x)); }
int Nint(double x) { return static_cast<int>(std::lround(x)); }

std::string PadTo(std::string_view s, std::size_t column) {
  std::string out(s);
  // With column 10, "abc" becomes 9 characters; column 0, or a text of 9 or more, is returned
  // unchanged.
  if (column > 0 && out.size() < column - 1) out.resize(column - 1, ' ');
  return out;
}

}  // namespace common
