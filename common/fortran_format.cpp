/*
 * Parses a Fortran-style format list into a tree of Items and uses it both to read and to write
 * fixed-column records. Parser turns the text into nested Items, checking separators, counts and
 * widths. Walk then goes through the tree for a handler, RecordReader or RecordWriter, that takes
 * one value per data item, moves the column for X and T items and changes records at "/"; when
 * values remain after the list, it reverts to the last top-level group on a new record. Reading
 * converts fields into int, float, double or string targets and can keep a ReadTrace that
 * FirstFault checks afterwards; writing edits values into I, F, E, D, G or A text, with asterisks
 * when a field is too narrow.
 */
#include "common/fortran_format.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <limits>
#include <system_error>

namespace common::fmt {

// One parsed item of a format list.
struct Item {
  enum class Kind {
    kInt,      // Iw[.m]
    kFixed,    // Fw.d
    kExp,      // Ew.d[Ee], Dw.d[Ee]
    kGeneral,  // Gw.d[Ee]
    kText,     // A[w]
    kSkip,     // nX
    kTab,      // Tn
    kTabLeft,  // TLn
    kTabRight, // TRn
    kSlash,    // /
    kColon,    // :
    kLiteral,  // 'text' or "text" (write only)
    kGroup,    // r( ... )
  };
  Kind kind = Kind::kGroup;
  // For X, the count is stored in width instead (ParseItem), so repeat stays 1 there.
  int repeat = 1;
  // Also holds the count of X and the column or distance of T, TL and TR.
  int width = -1;     // -1: not given (A)
  int decimals = -1;  // d of F/E/D/G, m of Iw.m (-1: not given)
  int exponent = -1;  // e of Ew.dEe (-1: not given)
  char letter = 'E';  // exponent letter written by E or D
  std::string text;   // literal
  std::vector<Item> items;  // group members
};

namespace {

using Kind = Item::Kind;

// Number saturates above this and reports -2, so no parsed integer can overflow.
constexpr int kMaxNumber = 100000;  // widths, counts and columns above this are refused
constexpr int kMaxDepth = 64;       // nesting of groups
constexpr std::size_t kMaxRecord = 1000000;  // columns of a written record
constexpr std::size_t kMaxRecords = 100000;  // records of one write

// The kinds that consume one value each; these are the only items a walk stops at when values run
// out.
bool IsDataKind(Kind k) {
  return k == Kind::kInt || k == Kind::kFixed || k == Kind::kExp || k == Kind::kGeneral || k == Kind::kText;
}

// `first` applies only to the top level: nested groups are always searched from their start.
bool HasData(const std::vector<Item>& items, std::size_t first = 0) {
  for (std::size_t i = first; i < items.size(); ++i) {
    if (IsDataKind(items[i].kind)) return true;
    if (items[i].kind == Kind::kGroup && HasData(items[i].items)) return true;
  }
  return false;
}

// ---------------------------------------------------------------- parsing

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // The list must be wrapped in parentheses, and only blanks may follow the closing one: "(i4) x"
  // is refused.
  bool ParseAll(std::vector<Item>& out) {
    SkipBlanks();
    if (!Eat('(')) return false;
    if (!ParseList(out, 1)) return false;
    SkipBlanks();
    return pos_ == text_.size();
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  // Skips blanks and folds letters to lower case, so "I 1 0" reads as "i10". Literals read text_
  // directly, so their blanks and case are kept.
  char Peek() {
    SkipBlanks();
    if (pos_ >= text_.size()) return '\0';
    char c = text_[pos_];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return c;
  }
  bool Eat(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // An unsigned number (blanks inside ignored, as in any format); -1 when none.
  int Number() {
    if (!IsDigit(Peek())) return -1;
    long value = 0;
    while (IsDigit(Peek())) {
      value = value * 10 + (text_[pos_++] - '0');
      if (value > kMaxNumber) value = kMaxNumber + 1;
    }
    return value > kMaxNumber ? -2 : static_cast<int>(value);
  }

  // Members of a group up to and including its ')'.
  bool ParseList(std::vector<Item>& out, int depth) {
    if (depth > kMaxDepth) return false;
    if (Eat(')')) return true;  // empty list
    bool need_separator = false;
    bool comma_after_mark = false;
    for (;;) {
      char c = Peek();
      if (c == '\0') return false;
      if (c == ')') {
        ++pos_;
        return true;
      }
      if (c == ',') {
        // "(,i4)" and "(i4,,i4)" are refused; a comma after "/" or ":" is optional.
        bool after_mark = !out.empty() && (out.back().kind == Kind::kSlash || out.back().kind == Kind::kColon);
        if (!need_separator && !(after_mark && !comma_after_mark)) return false;
        ++pos_;
        need_separator = false;
        comma_after_mark = after_mark;
        if (Peek() == ')') return false;  // "(i4,)"
        continue;
      }
      comma_after_mark = false;
      if (c == '/' || c == ':') {
        ++pos_;
        Item item;
        item.kind = c == '/' ? Kind::kSlash : Kind::kColon;
        out.push_back(std::move(item));
        need_separator = false;  // no comma needed around / and :
        continue;
      }
      // A literal may follow an item without a comma: "(i4'x')" is accepted.
      if (need_separator && c != '\'' && c != '"') return false;
      Item item;
      if (!ParseItem(item, depth)) return false;
      // ParseItem can return a slash only for the "r/" form, which needs no comma after it.
      need_separator = item.kind != Kind::kSlash;  // "2/" needs no comma after it
      out.push_back(std::move(item));
    }
  }

  // A doubled quote stands for one quote: 'it''s' gives it's. A literal without its closing quote
  // fails the parse.
  bool ParseLiteral(Item& item) {
    char quote = text_[pos_++];
    std::string value;
    for (;;) {
      if (pos_ >= text_.size()) return false;
      char c = text_[pos_++];
      if (c == quote) {
        if (pos_ < text_.size() && text_[pos_] == quote) {
          value.push_back(quote);
          ++pos_;
          continue;
        }
        break;
      }
      value.push_back(c);
    }
    item.kind = Kind::kLiteral;
    item.text = std::move(value);
    return true;
  }

  bool ParseItem(Item& item, int depth) {
    char c = Peek();
    if (c == '\'' || c == '"') return ParseLiteral(item);
    // -1 means no count, -2 too large, and a count of 0 is refused: "0i4" fails.
    int count = Number();
    if (count == -2 || count == 0) return false;
    c = Peek();
    if (c == '/') {  // r/ : r record ends
      item.kind = Kind::kSlash;
      item.repeat = count;
      ++pos_;
      return true;
    }
    if (c == '(') {
      ++pos_;
      item.kind = Kind::kGroup;
      // A group without a count is walked once.
      item.repeat = count < 0 ? 1 : count;
      return ParseList(item.items, depth + 1);
    }
    if (c == '\0') return false;
    ++pos_;
    switch (c) {
      case 'i':
        item.kind = Kind::kInt;
        item.repeat = count < 0 ? 1 : count;
        item.width = Number();
        if (item.width < 0) return false;
        if (Eat('.')) {
          item.decimals = Number();
          if (item.decimals < 0) return false;
        }
        return true;
      case 'f':
      case 'e':
      case 'd':
      case 'g':
        item.kind = c == 'f' ? Kind::kFixed : c == 'g' ? Kind::kGeneral : Kind::kExp;
        item.letter = c == 'd' ? 'D' : 'E';
        item.repeat = count < 0 ? 1 : count;
        item.width = Number();
        if (item.width < 0 || !Eat('.')) return false;
        item.decimals = Number();
        if (item.decimals < 0) return false;
        // E and D need d and w of at least 1. F accepts w 0, edited at its natural width when
        // writing. G needs only w.
        if (item.kind == Kind::kExp && (item.decimals == 0 || item.width == 0)) return false;
        if (item.kind == Kind::kGeneral && item.width == 0) return false;
        // An exponent width is taken only after E or G: "d10.3e2" leaves "e2" to fail as the next
        // item.
        if (c != 'f' && c != 'd' && Peek() == 'e') {
          ++pos_;
          item.exponent = Number();
          if (item.exponent <= 0) return false;
        }
        return true;
      case 'a':
        item.kind = Kind::kText;
        item.repeat = count < 0 ? 1 : count;
        item.width = Number();
        if (item.width == -2 || item.width == 0) return false;
        return true;
      case 'x':
        item.kind = Kind::kSkip;
        // For X, the leading number is the distance: "5x" moves 5 columns, "x" moves 1.
        item.width = count < 0 ? 1 : count;
        return true;
      case 't': {
        // A count before T is refused: "3t5" fails. T needs a column of at least 1, while TL and
        // TR accept 0.
        if (count >= 0) return false;
        Kind kind = Kind::kTab;
        if (Peek() == 'l') {
          ++pos_;
          kind = Kind::kTabLeft;
        } else if (Peek() == 'r') {
          ++pos_;
          kind = Kind::kTabRight;
        }
        item.kind = kind;
        item.width = Number();
        if (item.width < 0 || (kind == Kind::kTab && item.width == 0)) return false;
        return true;
      }
      default:
        return false;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Index of the top-level item at which a format reverts: its last group
// (with that group's repeat count), or the start when it has none.
std::size_t RevertIndex(const std::vector<Item>& items) {
  for (std::size_t i = items.size(); i-- > 0;) {
    if (items[i].kind == Kind::kGroup) return i;
  }
  return 0;
}

// ------------------------------------------------------------- the walker

// Walks the items of a format for a reader or writer `h`:
//   h.HasMore()      whether values remain; at a data descriptor or ":"
//                    without one the walk stops there
//   h.Data(item)     edits one value (false: failure)
//   h.Other(item)    X, T, TL, TR, "/", literals
//   h.NewRecord()    the record change at reversion
//   h.NoData()       values remain but the reverted list has no data item
enum class Flow { kGo, kStop, kFail };

// Items a walk may pass without a value: "(100000(100000x),i4)" is a
// well-formed format that would otherwise keep a reader busy for hours.
constexpr long kStepBudget = 10000000;

// Each item visited spends one step of the budget; a data item with a repeat spends one step in
// all, but a group spends steps for its members on every repetition. Items that are not data run
// even when no values remain: with one value, "(i3,' end')" writes both, but "(i3,i3,' end')"
// stops at the second i3, before the literal.
template <typename Handler>
Flow WalkList(const std::vector<Item>& items, std::size_t first, Handler& h, long& budget) {
  for (std::size_t i = first; i < items.size(); ++i) {
    const Item& item = items[i];
    if (--budget < 0) return Flow::kFail;
    if (item.kind == Kind::kGroup) {
      for (int r = 0; r < item.repeat; ++r) {
        Flow f = WalkList(item.items, 0, h, budget);
        if (f != Flow::kGo) return f;
      }
      continue;
    }
    if (IsDataKind(item.kind)) {
      for (int r = 0; r < item.repeat; ++r) {
        if (!h.HasMore()) return Flow::kStop;
        if (!h.Data(item)) return Flow::kFail;
      }
      continue;
    }
    if (item.kind == Kind::kColon) {
      if (!h.HasMore()) return Flow::kStop;
      continue;
    }
    if (!h.Other(item)) return Flow::kFail;
  }
  return Flow::kGo;
}

template <typename Handler>
bool Walk(const std::vector<Item>& items, Handler& h) {
  const std::size_t revert = RevertIndex(items);
  const bool revert_has_data = HasData(items, revert);
  std::size_t first = 0;
  // The budget grows with the number of values, up to twice kStepBudget, so long data is never cut
  // short by the limit.
  long budget = kStepBudget + static_cast<long>(std::min<std::size_t>(h.Count(), kStepBudget));
  for (;;) {
    Flow f = WalkList(items, first, h, budget);
    if (f == Flow::kFail) return false;
    // With values 1 to 5, "(i2,2(i3))" takes 1, 2, 3, then reverts to the group on a new record
    // for 4 and 5, giving " 1  2  3" and "  4  5".
    if (f == Flow::kStop || !h.HasMore()) return true;
    if (!revert_has_data) return h.NoData();
    if (!h.NewRecord()) return false;
    first = revert;
  }
}

// ---------------------------------------------------------------- reading

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Numeric field without its blanks.
std::string Squeezed(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (char c : field) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

// Integer field: optional sign, then digits; blank field is 0.
bool ConvertInt(std::string_view field, int& value) {
  // Blanks anywhere are dropped: " 1 2" reads as 12, and an all-blank field as 0.
  std::string s = Squeezed(field);
  if (s.empty()) {
    value = 0;
    return true;
  }
  std::size_t i = 0;
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    ++i;
  }
  if (i == s.size()) return false;
  std::int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return false;
    v = v * 10 + (s[i] - '0');
    // 2147483648 is allowed through the loop only so that -2147483648 can be read; the range check
    // below refuses it without a minus.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return false;
  value = static_cast<int>(v);
  return true;
}

// Real field under Fw.d (also E, D, G): sign? digits [. digits] [exponent],
// exponent being E/D followed by an optional sign, or a bare sign, then
// digits. Without a point the last d digits are decimals. The decimal text is
// converted once, correctly rounded, to the target's own type.
template <typename T>
bool ConvertReal(std::string_view field, int decimals, T& value) {
  // Examples: "12345" under F7.2 has no point, so the last 2 digits are decimals and the text
  // "12345e-2" gives 123.45; "1.5E3" gives digits 15, shift 1, exponent 3 and the text "15e2";
  // "1.5-3" uses a bare-sign exponent and gives 0.0015.
  std::string s = Squeezed(field);
  if (s.empty()) {
    value = T(0);
    return true;
  }
  std::size_t i = 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  std::string digits;  // mantissa digits, point removed
  int point_shift = 0;  // digits after the point
  bool have_point = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (IsDigit(c)) {
      digits.push_back(c);
      if (have_point) ++point_shift;
    } else if (c == '.' && !have_point) {
      have_point = true;
    } else {
      break;
    }
  }
  if (digits.empty()) return false;
  long exponent = 0;
  if (i < s.size()) {
    char c = s[i];
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
      ++i;
    } else if (c != '+' && c != '-') {
      return false;
    }
    bool exp_negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exp_negative = s[i++] == '-';
    std::size_t exp_digits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i, ++exp_digits) {
      // Digits beyond about a million are still consumed but no longer added, so a huge exponent
      // cannot overflow `exponent` and still ends in the range check.
      if (exponent < 1000000) exponent = exponent * 10 + (s[i] - '0');
    }
    if (exp_digits == 0 || i != s.size()) return false;
    if (exp_negative) exponent = -exponent;
  }
  if (!have_point) point_shift = decimals;
  long scale = exponent - point_shift;
  // Leading zeros do not count towards the magnitude.
  std::size_t lead = digits.find_first_not_of('0');
  if (lead == std::string::npos) {
    // All zeros give a zero that keeps its sign, without calling from_chars.
    value = negative ? -T(0) : T(0);
    return true;
  }
  std::string text = digits.substr(lead) + "e" + std::to_string(scale);
  long magnitude = static_cast<long>(digits.size() - lead) + scale;  // value < 10^magnitude
  T v{};
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::scientific);
  if (ec == std::errc::result_out_of_range) {
    // from_chars reports both overflow and underflow as out of range. A positive magnitude means
    // the value was too large, which is refused, while a tiny value becomes 0.
    if (magnitude > 0) return false;  // overflow
    v = T(0);                          // underflow
  } else if (ec != std::errc() || ptr != text.data() + text.size()) {
    return false;
  }
  value = negative ? -v : v;
  return true;
}

// The record position after an X, T, TL or TR item (0-based column).
std::size_t MovedPosition(const Item& item, std::size_t pos) {
  const std::size_t width = static_cast<std::size_t>(item.width);
  switch (item.kind) {
    case Kind::kTab:
      // T is an absolute 1-based column: T5 moves to position 4. TL stops at column 0 instead of
      // going below it.
      return width - 1;
    case Kind::kTabLeft:
      return pos > width ? pos - width : 0;
    default:  // X and TR
      return pos + width;
  }
}

class RecordReader {
 public:
  RecordReader(RecordSource& source, std::span<const ReadTarget> targets, ReadTrace* trace = nullptr)
      : source_(source), targets_(targets), trace_(trace) {}

  ReadStatus Run(const std::vector<Item>& items) {
    // A source with no record at all gives kEnd before any item is walked.
    if (!Fetch()) return ReadStatus::kEnd;
    bool ok = Walk(items, *this);
    // status_ is kError unless a Fail call recorded another status, for example kEnd from a
    // missing record.
    return ok ? ReadStatus::kOk : status_;
  }

  bool HasMore() const { return next_ < targets_.size(); }
  std::size_t Count() const { return targets_.size(); }

  bool Data(const Item& item) {
    const ReadTarget& target = targets_[next_++];
    // Fields of width 0 are not traced; an I0 or F0 read then fails below anyway.
    if (item.width != 0) Trace(trace_ ? &trace_->fields : nullptr, pos_ + Width(item, target));
    if (item.kind == Kind::kText) {
      auto* text = std::get_if<std::string*>(&target);
      if (text == nullptr) return Fail(ReadStatus::kError);
      std::string& dst = **text;
      std::size_t len = dst.size();
      std::size_t w = item.width < 0 ? len : static_cast<std::size_t>(item.width);
      std::string field = Field(w);
      // A field wider than the target keeps its rightmost characters: A6 "ABCDEF" into a
      // 4-character string gives "CDEF". A narrower field is left-justified: A2 "AB" gives "AB  ".
      if (w >= len) {
        dst.assign(field, w - len, len);
      } else {
        dst = field;
        dst.resize(len, ' ');
      }
      return true;
    }
    if (item.width <= 0) return Fail(ReadStatus::kError);
    std::string field = Field(static_cast<std::size_t>(item.width));
    if (item.kind == Kind::kInt) {
      auto* p = std::get_if<int*>(&target);
      if (p == nullptr) return Fail(ReadStatus::kError);
      return ConvertInt(field, **p) || Fail(ReadStatus::kError);
    }
    if (auto* p = std::get_if<float*>(&target)) {
      return ConvertReal(field, item.decimals, **p) || Fail(ReadStatus::kError);
    }
    if (auto* p = std::get_if<double*>(&target)) {
      return ConvertReal(field, item.decimals, **p) || Fail(ReadStatus::kError);
    }
    if (item.kind == Kind::kGeneral) {  // G reads integers as I does
      if (auto* p = std::get_if<int*>(&target)) return ConvertInt(field, **p) || Fail(ReadStatus::kError);
    }
    return Fail(ReadStatus::kError);
  }

  bool Other(const Item& item) {
    switch (item.kind) {
      case Kind::kSkip:
      case Kind::kTabRight:
      case Kind::kTab:
      case Kind::kTabLeft: {
        const std::size_t moved = MovedPosition(item, pos_);
        // Only forward moves are traced as columns passed over; a TL or T back to an earlier
        // column traces nothing.
        if (moved > pos_) Trace(trace_ ? &trace_->skipped : nullptr, moved);
        pos_ = moved;
        return true;
      }
      case Kind::kSlash:
        for (int r = 0; r < item.repeat; ++r) {
          if (!NewRecord()) return false;
        }
        return true;
      default:  // a literal has no meaning in a read
        // A literal or any other item has no meaning in a read and fails it as an error.
        return Fail(ReadStatus::kError);
    }
  }

  // A missing next record, at "/" or at reversion, ends the read with kEnd.
  bool NewRecord() { return Fetch() || Fail(ReadStatus::kEnd); }
  bool NoData() { return Fail(ReadStatus::kError); }

 private:
  bool Fetch() {
    std::optional<std::string> next = source_.NextRecord();
    if (!next) return false;
    record_ = std::move(*next);
    pos_ = 0;
    // The trace keeps a copy of each record, so the column spans can be checked later against the
    // text.
    if (trace_ != nullptr) trace_->records.push_back(record_);
    return true;
  }
  // The columns an edit of `item` into `target` takes: A without a width
  // takes the target's length.
  static std::size_t Width(const Item& item, const ReadTarget& target) {
    if (item.width >= 0) return static_cast<std::size_t>(item.width);
    const auto* text = std::get_if<std::string*>(&target);
    return text != nullptr ? (*text)->size() : 0;
  }
  // Notes the columns from the position up to `end` of the current record.
  void Trace(std::vector<ReadTrace::Columns>* into, std::size_t end) {
    // into is non-null only when trace_ is, and Fetch has pushed the current record, so the index
    // records.size() - 1 is the current one.
    if (into != nullptr) into->push_back({trace_->records.size() - 1, pos_, end});
  }
  bool Fail(ReadStatus s) {
    status_ = s;
    return false;
  }
  // The next w characters, blank-padded beyond the record's end.
  std::string Field(std::size_t w) {
    // Columns past the record's end read as blanks: record "12" under I5 gives "12   ", which
    // reads as 12 because blanks are dropped.
    std::string field;
    if (pos_ < record_.size()) field = record_.substr(pos_, w);
    field.resize(w, ' ');
    pos_ += w;
    return field;
  }

  RecordSource& source_;
  std::span<const ReadTarget> targets_;
  std::size_t next_ = 0;
  std::string record_;
  std::size_t pos_ = 0;
  ReadStatus status_ = ReadStatus::kError;
  ReadTrace* trace_;
};

class TextSource : public RecordSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  // Gives the whole text as one record, once; a second record is not there, so "/" or reversion
  // ends with kEnd.
  std::optional<std::string> NextRecord() override {
    if (done_) return std::nullopt;
    done_ = true;
    return std::string(text_);
  }

 private:
  std::string_view text_;
  bool done_ = false;
};

// ---------------------------------------------------------------- writing

std::string Stars(int w) { return std::string(static_cast<std::size_t>(w < 1 ? 1 : w), '*'); }

// Right-justifies `s` in w columns (w 0: as it is); asterisks when too wide.
std::string Justify(const std::string& s, int w) {
  // w 0 means natural width. At least one asterisk is written even for w below 1.
  if (w == 0) return s;
  if (s.size() > static_cast<std::size_t>(w)) return Stars(w);
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// A first attempt uses the small buffer; on a longer result the returned length sizes a second
// call.
std::string Printf(const char* format, int precision, double value) {
  char small[64];
  int n = std::snprintf(small, sizeof small, format, precision, value);
  if (n < 0) return std::string();
  if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), format, precision, value);
  big.resize(static_cast<std::size_t>(n));
  return big;
}

// Picks the longest text that fits: "-Infinity" needs 9 columns, "Inf" 3 and "-Inf" 4; narrower
// fields get asterisks.
std::string NonFinite(double v, int w) {
  if (std::isnan(v)) return Justify("NaN", w == 0 ? 3 : w);
  bool negative = std::signbit(v);
  if (w == 0) return negative ? "-Infinity" : "Infinity";
  if (w >= (negative ? 9 : 8)) return Justify(negative ? "-Infinity" : "Infinity", w);
  if (w >= (negative ? 4 : 3)) return Justify(negative ? "-Inf" : "Inf", w);
  return Stars(w);
}

// Fw.d of v: the exact binary value rounded to d decimals, ties to even.
std::string FormatFixed(double v, int w, int d) {
  if (!std::isfinite(v)) return NonFinite(v, w);
  bool negative = std::signbit(v);
  std::string digits = FixedDigits(std::fabs(v), d);
  std::string s = negative ? "-" + digits : digits;
  // The leading zero of a value below 1 is dropped only when needed: F4.3 of 0.5 gives "0.500", 5
  // columns, so ".500" is written; F0.2 of 0.25 always gives ".25".
  bool can_drop = d > 0 && digits.size() > 1 && digits[0] == '0' && digits[1] == '.';
  if (can_drop && (w == 0 || s.size() > static_cast<std::size_t>(w))) {
    s = negative ? "-" + digits.substr(1) : digits.substr(1);
  }
  return Justify(s, w);
}

// Ew.dEe / Dw.dEe: 0.ddddE+xx.
std::string FormatExp(double v, int w, int d, int e, char letter) {
  if (!std::isfinite(v)) return NonFinite(v, w);
  bool negative = std::signbit(v);
  std::string digits(static_cast<std::size_t>(d), '0');
  long exponent = 0;
  if (v != 0.0) {
    // %.*e with d-1 gives d significant digits in the d.ddd form; adding 1 to its exponent gives
    // the 0.ddd form. E10.3 of 1234.5 gives "1.23e+03", digits "123" and exponent 4, so "
    // 0.123E+04".
    std::string sci = Printf("%.*e", d - 1, std::fabs(v));  // d.ddd e+XX
    std::size_t epos = sci.find('e');
    digits.clear();
    for (std::size_t i = 0; i < epos; ++i) {
      if (sci[i] != '.') digits.push_back(sci[i]);
    }
    exponent = std::strtol(sci.c_str() + epos + 1, nullptr, 10) + 1;
  }
  long magnitude = exponent < 0 ? -exponent : exponent;
  std::string exp_digits = std::to_string(magnitude);
  std::string exp_part;
  char sign = exponent < 0 ? '-' : '+';
  // With an exponent width, the letter, sign and zero-padded digits are written, or asterisks if
  // more digits are needed. Without one, exponents up to 99 take the letter and two digits,
  // exponents up to 999 drop the letter for three digits, and larger ones give asterisks.
  if (e > 0) {
    if (exp_digits.size() > static_cast<std::size_t>(e)) return Stars(w);
    exp_part = std::string(1, letter) + sign + std::string(static_cast<std::size_t>(e) - exp_digits.size(), '0') + exp_digits;
  } else if (magnitude <= 99) {
    exp_part = std::string(1, letter) + sign + (magnitude < 10 ? "0" : "") + exp_digits;
  } else if (magnitude <= 999) {
    exp_part = std::string(1, sign) + exp_digits;
  } else {
    return Stars(w);
  }
  std::string body = "0." + digits + exp_part;
  std::string s = (negative ? "-" : "") + body;
  // As in F, the leading "0" is dropped only when the field is otherwise too wide.
  if (s.size() > static_cast<std::size_t>(w)) s = (negative ? "-" : "") + body.substr(1);
  return Justify(s, w);
}

// Gw.dEe: F editing with d significant digits and trailing blanks when the
// rounded value lies in [0.1, 10^d), otherwise E editing.
std::string FormatGeneral(double v, int w, int d, int e) {
  if (!std::isfinite(v)) return NonFinite(v, w);
  // n is the number of trailing blanks that stand in for the exponent part: e+2, or 4 without e.
  int n = e > 0 ? e + 2 : 4;
  if (w - n < 1) return Stars(w);
  if (v == 0.0) {  // zero: F(w-n).(d-1)
    if (d == 0) return Justify("0", w);
    std::string f = FormatFixed(v, w - n, d - 1);
    if (f.find('*') != std::string::npos) return Stars(w);
    return f + std::string(static_cast<std::size_t>(n), ' ');
  }
  if (d == 0) return FormatExp(v, w, 1, e, 'E');
  // k: decimal exponent of the rounded value, 10^(k-1) <= |v| < 10^k
  std::string sci = Printf("%.*e", d - 1, std::fabs(v));
  // k comes from the value rounded to d digits, so 999.96 under G10.3 rounds to 1.00e+03, gives k
  // = 4 > 3 and is edited as E. 12.5 gives k = 2 and F6.1, so "  12.5" followed by 4 blanks.
  int k = static_cast<int>(std::strtol(sci.c_str() + sci.find('e') + 1, nullptr, 10)) + 1;
  if (k < 0 || k > d) return FormatExp(v, w, d, e, 'E');
  std::string f = FormatFixed(v, w - n, d - k);
  if (f.find('*') != std::string::npos) return Stars(w);
  return f + std::string(static_cast<std::size_t>(n), ' ');
}

// With m given, at least m digits are written: I5.3 of 7 gives "  007". I3.0 of 0 gives three
// blanks, and I0.0 of 0 gives one blank.
std::string FormatInt(long long v, int w, int m) {
  if (m < 0) {
    std::string s;
    AppendInt(s, v, w);
    return s;
  }
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (m == 0 && v == 0) digits.clear();
  if (digits.size() < static_cast<std::size_t>(m)) digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
  std::string s = (v < 0 ? "-" : "") + digits;
  if (w == 0 && s.empty()) s = " ";
  return Justify(s, w);
}

class RecordWriter {
 public:
  explicit RecordWriter(std::span<const WriteValue> values) : values_(values) {}

  // An empty string means the walk failed. Records are joined by line ends, and the last one has
  // none.
  std::string Run(const std::vector<Item>& items) {
    if (!Walk(items, *this)) return std::string();
    std::string out;
    for (const std::string& r : records_) {
      out += r;
      out.push_back('\n');
    }
    out += record_;
    return out;
  }

  bool HasMore() const { return next_ < values_.size(); }
  std::size_t Count() const { return values_.size(); }

  bool Data(const Item& item) {
    const WriteValue& value = values_[next_++];
    return Put(Edit(item, value));
  }

  bool Other(const Item& item) {
    switch (item.kind) {
      case Kind::kSkip:
      case Kind::kTabRight:
      case Kind::kTab:
      case Kind::kTabLeft:
        // Moves write nothing: the gap is filled with blanks only when something is put beyond it.
        pos_ = MovedPosition(item, pos_);
        return true;
      case Kind::kSlash:
        for (int r = 0; r < item.repeat; ++r) {
          if (!NewRecord()) return false;
        }
        return true;
      case Kind::kLiteral:
        return Put(item.text);
      default:
        return false;
    }
  }

  bool NewRecord() {
    // kMaxRecords caps the records of one write, so a repeated "/" cannot grow memory without end.
    if (records_.size() >= kMaxRecords) return false;
    records_.push_back(std::move(record_));
    record_.clear();
    pos_ = 0;
    return true;
  }
  bool NoData() { return false; }

 private:
  // A value of the wrong type for its item gives asterisks. A with a width keeps the leftmost
  // characters of a longer text and right-justifies a shorter one, unlike reading.
  static std::string Edit(const Item& item, const WriteValue& value) {
    const int w = item.width;
    if (item.kind == Kind::kText) {
      const auto* s = std::get_if<std::string_view>(&value);
      if (s == nullptr) return Stars(w < 0 ? 1 : w);
      if (w < 0) return std::string(*s);
      if (s->size() >= static_cast<std::size_t>(w)) return std::string(s->substr(0, static_cast<std::size_t>(w)));
      return std::string(static_cast<std::size_t>(w) - s->size(), ' ') + std::string(*s);
    }
    if (item.kind == Kind::kInt) {
      const auto* i = std::get_if<int>(&value);
      if (i == nullptr) return Stars(w);
      return FormatInt(*i, w, item.decimals);
    }
    double v;
    if (const auto* f = std::get_if<float>(&value)) {
      // Every float is exactly a double, so editing a float through double loses nothing.
      v = static_cast<double>(*f);  // exact
    } else if (const auto* d = std::get_if<double>(&value)) {
      v = *d;
    } else if (item.kind == Kind::kGeneral) {
      if (const auto* i = std::get_if<int>(&value)) return FormatInt(*i, w, -1);
      const auto& s = std::get<std::string_view>(value);
      if (s.size() >= static_cast<std::size_t>(w)) return std::string(s.substr(0, static_cast<std::size_t>(w)));
      return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + std::string(s);
    } else {
      return Stars(w);
    }
    switch (item.kind) {
      case Kind::kFixed:
        return FormatFixed(v, w, item.decimals);
      case Kind::kExp:
        return FormatExp(v, w, item.decimals, item.exponent, item.letter);
      default:
        return FormatGeneral(v, w, item.decimals, item.exponent);
    }
  }

  bool Put(const std::string& s) {
    // Put overwrites what is already there: after "ABCDE", T2 and a literal 'x' give "AxCDE";
    // writing past the end extends the record, and kMaxRecord caps its length.
    if (pos_ + s.size() > kMaxRecord) return false;
    if (record_.size() < pos_) record_.resize(pos_, ' ');
    record_.replace(pos_, std::min(s.size(), record_.size() - pos_), s);
    pos_ += s.size();
    return true;
  }

  std::span<const WriteValue> values_;
  std::size_t next_ = 0;
  std::vector<std::string> records_;
  std::string record_;
  std::size_t pos_ = 0;
};

}  // namespace

// Fast path: a finite a in [0, 1e9) with d up to 9; anything else, including negative values, is
// left to printf. 0.125 with d 2 gives M 1 and s 3, so P 100, q 12, rest 4 and half 4, a tie kept
// at the even 12: "0.12". 2.5 with d 0 gives "2.".
std::string FixedDigits(double a, int d) {
  constexpr std::array<std::uint64_t, 10> kPow10 = {1,         10,         100,         1000,         10000,
                                                    100000,    1000000,    10000000,    100000000,    1000000000};
  if (!(a >= 0.0 && a < 1e9) || d < 0 || d > 9) return Printf("%#.*f", d, a);
  // a = M 2^-s with M an odd integer of at most 53 bits (or 0), so
  // a 10^d = P 2^-s with P = M 10^d, rounded to an integer q exactly when P
  // fits in 64 bits (always for values that were floats).
  int e = 0;
  const double m = std::frexp(a, &e);  // a = m 2^e, 0.5 <= m < 1 (m = 0 for 0)
  auto M = static_cast<std::uint64_t>(std::ldexp(m, 53));
  int s = 53 - e;
  if (M != 0) {
    const int zeros = std::countr_zero(M);
    M >>= zeros;
    s -= zeros;
  }
  std::uint64_t P = 0;
  // If M times 10^d does not fit in 64 bits, the exact product cannot be formed, so printf rounds
  // instead.
  if (__builtin_mul_overflow(M, kPow10[static_cast<std::size_t>(d)], &P)) return Printf("%#.*f", d, a);
  std::uint64_t q = 0;
  if (s <= 0) {
    q = P << -s;  // an integer below 1e9 times 10^d: below 2^60
  } else if (s < 64) {
    q = P >> s;
    const std::uint64_t rest = P - (q << s);
    const std::uint64_t half = std::uint64_t{1} << (s - 1);
    if (rest > half || (rest == half && (q & 1u) != 0)) ++q;
  } else if (s == 64) {
    // With s 64, q is 1 only when P exceeds half of 2^64, that is when a 10^d is above 1/2.
    q = P > (std::uint64_t{1} << 63) ? 1 : 0;  // a tie goes to the even 0
  }  // s > 64: a 10^d = P 2^-s is below 1/2, and q is 0
  const std::uint64_t unit = kPow10[static_cast<std::size_t>(d)];
  char text[32];
  // The integer part, a point, then exactly d fraction digits filled from the right with leading
  // zeros: q 1005 with d 3 gives "1.005".
  char* end = std::to_chars(text, text + sizeof text, q / unit).ptr;
  *end++ = '.';
  const std::uint64_t fraction = q % unit;
  for (int k = d - 1; k >= 0; --k) {
    end[k] = static_cast<char>('0' + fraction / kPow10[static_cast<std::size_t>(d - 1 - k)] % 10);
  }
  end += d;
  return std::string(text, static_cast<std::size_t>(end - text));
}

void AppendInt(std::string& record, long long v, int w) {
  char digits[24];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, v);
  const std::size_t n = static_cast<std::size_t>(r.ptr - digits);
  // w 0 appends the digits as they are; a field too narrow gets w asterisks.
  if (w == 0) {
    record.append(digits, n);
  } else if (n > static_cast<std::size_t>(w)) {
    record.append(static_cast<std::size_t>(w), '*');
  } else {
    record.append(static_cast<std::size_t>(w) - n, ' ');
    record.append(digits, n);
  }
}

// ------------------------------------------------------------------ Format

Format::Format() : items_(new std::vector<Item>) {}
// Copies duplicate the whole item tree. A move hands over the pointer and leaves the source
// holding null; move assignment swaps, so the old tree is freed by the other object.
Format::Format(const Format& other) : items_(new std::vector<Item>(*other.items_)) {}
Format& Format::operator=(const Format& other) {
  if (this != &other) *items_ = *other.items_;
  return *this;
}
Format::Format(Format&& other) noexcept : items_(other.items_) { other.items_ = nullptr; }
Format& Format::operator=(Format&& other) noexcept {
  std::swap(items_, other.items_);
  return *this;
}
Format::~Format() { delete items_; }

// Any syntax error gives nullopt, with no indication of where the text went wrong.
std::optional<Format> Format::Parse(std::string_view text) {
  Format format;
  Parser parser(text);
  if (!parser.ParseAll(*format.items_)) return std::nullopt;
  return format;
}

ReadStatus Read(const Format& format, RecordSource& source, std::span<const ReadTarget> targets) {
  RecordReader reader(source, targets);
  return reader.Run(format.items());
}

ReadStatus Read(const Format& format, RecordSource& source, std::span<const ReadTarget> targets, ReadTrace& trace) {
  // The trace is reset first, so it describes only this read.
  trace = ReadTrace{};
  RecordReader reader(source, targets, &trace);
  return reader.Run(format.items());
}

namespace {

bool EditsRealsOnly(const std::vector<Item>& items) {
  for (const Item& item : items) {
    if (item.kind == Kind::kInt || item.kind == Kind::kText) return false;
    if (item.kind == Kind::kGroup && !EditsRealsOnly(item.items)) return false;
  }
  return true;
}

}  // namespace

// A format with no data item at all does not count; G items count as real edits here.
bool EditsRealsOnly(const Format& format) { return HasData(format.items()) && EditsRealsOnly(format.items()); }

// True only for a blank between two non-blank characters: " 1 2 " gives true and " 12 " gives
// false.
bool BlanksInside(std::string_view field) {
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  return field.substr(first, field.find_last_not_of(' ') - first).find(' ') != std::string_view::npos;
}

// Checks each traced record: the first field that is all blank (kBlank) or has blanks inside
// (kSplit), then any blank-separated run that `counts` accepts and that has a column no field or
// move covered (kOutside). f is an index over all fields, not within the record; for kOutside it
// is 0.
std::optional<FieldFault> FirstFault(const ReadTrace& trace, bool (*counts)(std::string_view run)) {
  // Fields and moved-over stretches come in the order of their records.
  std::size_t f = 0;
  std::size_t s = 0;
  std::vector<bool> accounted;  // columns of the record read or moved over
  for (std::size_t r = 0; r < trace.records.size(); ++r) {
    const std::string_view record = trace.records[r];
    accounted.assign(record.size(), false);
    auto mark = [&](const ReadTrace::Columns& span) {
      for (std::size_t c = span.begin; c < std::min(span.end, record.size()); ++c) accounted[c] = true;
    };
    for (; s < trace.skipped.size() && trace.skipped[s].record == r; ++s) mark(trace.skipped[s]);
    for (; f < trace.fields.size() && trace.fields[f].record == r; ++f) {
      const ReadTrace::Columns& field = trace.fields[f];
      mark(field);
      const std::string_view text =
          field.begin < record.size() ? record.substr(field.begin, field.end - field.begin) : std::string_view();
      if (text.find_first_not_of(' ') == std::string_view::npos) {
        return FieldFault{FieldFault::Kind::kBlank, r, f, field.begin, field.end};
      }
      if (BlanksInside(text)) return FieldFault{FieldFault::Kind::kSplit, r, f, field.begin, field.end};
    }
    for (std::size_t begin = record.find_first_not_of(' '); begin != std::string_view::npos;) {
      const std::size_t end = std::min(record.find(' ', begin), record.size());
      if (counts(record.substr(begin, end - begin)) &&
          std::find(accounted.begin() + static_cast<std::ptrdiff_t>(begin),
                    accounted.begin() + static_cast<std::ptrdiff_t>(end), false) !=
              accounted.begin() + static_cast<std::ptrdiff_t>(end)) {
        return FieldFault{FieldFault::Kind::kOutside, r, 0, begin, end};
      }
      begin = record.find_first_not_of(' ', end);
    }
  }
  return std::nullopt;
}

ReadStatus Read(std::string_view format, RecordSource& source, std::span<const ReadTarget> targets) {
  std::optional<Format> parsed = Format::Parse(format);
  // A format that does not parse gives kError without reading any record.
  if (!parsed) return ReadStatus::kError;
  return Read(*parsed, source, targets);
}

ReadStatus ReadText(const Format& format, std::string_view text, std::span<const ReadTarget> targets) {
  TextSource source(text);
  return Read(format, source, targets);
}

ReadStatus ReadText(std::string_view format, std::string_view text, std::span<const ReadTarget> targets) {
  TextSource source(text);
  return Read(format, source, targets);
}

std::string Write(const Format& format, std::span<const WriteValue> values) {
  RecordWriter writer(values);
  return writer.Run(format.items());
}

std::string Write(std::string_view format, std::span<const WriteValue> values) {
  std::optional<Format> parsed = Format::Parse(format);
  // A format that does not parse gives the same empty string as a failed write.
  if (!parsed) return std::string();
  return Write(*parsed, values);
}

}  // namespace common::fmt
