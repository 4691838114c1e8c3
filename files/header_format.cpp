#include "files/header_format.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>

#include "common/fortran_format.h"
#include "common/freeform.h"
#include "common/text.h"
#include "files/reader_limits.h"
#include "files/reading_unit.h"

namespace files {

namespace {

namespace fmt = common::fmt;

constexpr int kEnd = -999;

constexpr const char* kHeaderStep =
    "A header line holds the number of values in columns 3-10, the first year in 13-20 and the values' descriptor, "
    "at most 8 characters such as (10f7.3), in 23-30: mend or add it, and read the file again.";

bool IsHeaderLead(std::string_view record) { return record.size() >= 3 && record.substr(0, 3) == "n  "; }

// Columns first..last (1-based) of a record, as far as it reaches.
std::string_view Columns(std::string_view record, std::size_t first, std::size_t last) {
  if (record.size() < first) return {};
  return record.substr(first - 1, last - first + 1);
}

// A line of numbers alone, such as a line of values: no title.
bool OnlyNumbers(std::string_view record) {
  const std::vector<std::string> items = common::FreeItems(record);
  return !items.empty() && std::all_of(items.begin(), items.end(), [](const std::string& item) {
    return common::FreeRealItem(item).has_value();
  });
}

struct Header {
  int count = 0;
  int year = 0;
  std::string descriptor = std::string(8, ' ');
};

// The header line: the count (columns 3-10) and the first year (13-20),
// each a number without blanks inside, and the descriptor text (23-30)
// holding both parentheses.
std::optional<Header> ReadHeader(std::string_view record) {
  Header header;
  if (fmt::ReadFrom("(2x,i8,2x,i8,2x,a8)", record, &header.count, &header.year, &header.descriptor) !=
      fmt::ReadStatus::kOk) {
    return std::nullopt;
  }
  if (header.descriptor.find('(') == std::string::npos || header.descriptor.find(')') == std::string::npos) {
    return std::nullopt;
  }
  if (fmt::BlanksInside(Columns(record, 3, 10)) || fmt::BlanksInside(Columns(record, 13, 20))) return std::nullopt;
  return header;
}

// One series being read: where from, its title so far and what may follow it.
class SeriesRead {
 public:
  SeriesRead(common::Dialog& dialog, common::Unit& unit, std::string& LINE, const StartsSeries& starts_series)
      : dialog_(dialog), unit_(unit), LINE_(LINE), starts_series_(starts_series) {}

  // The number of values read into X (IYR1 their first year), 0 after a
  // refusal, kEnd when the unit holds no record.
  int Read(std::span<float> X, int& IYR1, int MAXYRS);

 private:
  common::Dialog& dialog_;
  common::Unit& unit_;
  std::string& LINE_;
  const StartsSeries& starts_series_;
  Header header_;
  std::string header_line_;

  std::optional<int> FindHeader();
  bool ValuesRead(std::span<float> values, int IYR1);
  bool FollowedBySeries(int IYR1);
  // The series by the first 8 characters of its title line; a title line
  // blank there names none.
  std::string Name() const {
    const std::string_view id = common::TrimRight(std::string_view(LINE_).substr(0, 8));
    return id.empty() ? "A header-and-format series" : "Series " + std::string(id);
  }
  std::string Descriptor() const { return std::string(common::TrimRight(header_.descriptor)); }
  // Lines that follow a message of the system's own, without an empty line.
  void Show(std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) dialog_.Screen(" " + line);
  }
};

// Title lines, then the header. Every line before the header that does not
// begin with "n" and two blanks is the title (the last one wins); a line
// that does, a line of numbers or one that starts a series stands where the
// header should. nullopt once the header is read; otherwise N: 0 after a
// refusal, kEnd when the unit holds no record.
std::optional<int> SeriesRead::FindHeader() {
  for (bool first = true;; first = false) {
    std::optional<std::string> record = unit_.NextRecord();
    if (!record) {
      if (first) return kEnd;
      Refusal(dialog_, {Name() + ": the file ends where its header line should follow this line:",
                        std::string(common::TrimRight(LINE_)), kHeaderStep});
      return 0;
    }
    const std::optional<Header> header = ReadHeader(*record);
    if (!header && !first && (IsHeaderLead(*record) || OnlyNumbers(*record) || starts_series_(*record))) {
      Refusal(dialog_, {Name() + ": this line stands where its header line should:",
                        std::string(common::TrimRight(*record)), kHeaderStep});
      return 0;
    }
    if (!IsHeaderLead(*record)) LINE_.replace(0, 80, common::Fixed(*record, 80));
    if (header) {
      header_ = *header;
      header_line_ = common::TrimRight(*record);
      return std::nullopt;
    }
  }
}

// Reads the values under the header's descriptor: every value line holds
// exactly the fields the descriptor reads on it (the last line up to the
// count), each a number without blanks inside.
bool SeriesRead::ValuesRead(std::span<float> values, int IYR1) {
  const std::optional<fmt::Format> format = fmt::Format::Parse(header_.descriptor);
  if (!format || !fmt::EditsRealsOnly(*format)) {
    dialog_.Screen(">> sbr datar:  error reading data");
    Show({Name() + ": its descriptor " + Descriptor() +
              (format ? " reads no reals: values need F, E or D editing, such as (10f7.3)."
                      : " is not an edit descriptor."),
          header_line_, "Mend the descriptor in columns 23-30 of that header line, and read the file again."});
    return false;
  }
  std::vector<fmt::ReadTarget> targets;
  targets.reserve(values.size());
  for (float& value : values) targets.emplace_back(&value);
  fmt::ReadTrace trace;
  const fmt::ReadStatus status = fmt::Read(*format, unit_, targets, trace);
  auto year_of = [&](std::size_t k) { return std::to_string(static_cast<long long>(IYR1) + static_cast<long long>(k)); };
  const std::string count = std::to_string(values.size());
  const std::string step = "Its header counts " + count + " values from " + year_of(0) + " under " + Descriptor() +
                           ": mend that line or the header, and read the file again.";
  if (status == fmt::ReadStatus::kEnd) {
    dialog_.Screen(">> sbr datar:  unexpected end reading data");
    Show({Name() + ": the file ends after " + std::to_string(trace.fields.size()) + " of its " + count +
              " values (from " + year_of(0) + ").",
          "Give the series its values, or mend the count in its header line, and read the file again."});
    return false;
  }
  if (status == fmt::ReadStatus::kError) {
    dialog_.Screen(">> sbr datar:  error reading data");
    if (trace.records.empty()) return false;
    if (trace.fields.empty()) {
      Show({Name() + ": this line does not read under " + Descriptor() + ":",
            std::string(common::TrimRight(trace.records.back())), step});
    } else {
      Show({Name() + ": the value of " + year_of(trace.fields.size() - 1) + " does not read under " + Descriptor() +
                ", in this line:",
            std::string(common::TrimRight(trace.records[trace.fields.back().record])), step});
    }
    return false;
  }
  const std::optional<fmt::FieldFault> fault = fmt::FirstFault(trace, [](std::string_view) { return true; });
  if (!fault) return true;
  std::string why;
  switch (fault->kind) {
    case fmt::FieldFault::Kind::kBlank:
      why = "this line holds fewer values than " + Descriptor() + " reads: none for " + year_of(fault->field) + ":";
      break;
    case fmt::FieldFault::Kind::kSplit:
      why = "the value of " + year_of(fault->field) + " has blanks between its characters under " + Descriptor() +
            ", in this line:";
      break;
    case fmt::FieldFault::Kind::kOutside:
      why = "this line goes on past the values read from it (from column " + std::to_string(fault->begin + 1) + "):";
      break;
  }
  Refusal(dialog_, {Name() + ": " + why, std::string(common::TrimRight(trace.records[fault->record])), step});
  return false;
}

// Whether the values are followed, past any blank lines, by a line that
// starts a series or by the end of the file. The unit comes back to where
// it stood.
bool SeriesRead::FollowedBySeries(int IYR1) {
  const common::Unit::Position end_of_values = unit_.Tell();
  std::optional<std::string> record;
  while ((record = unit_.NextRecord()) && common::IsBlank(*record)) {
  }
  unit_.Seek(end_of_values);
  if (!record || starts_series_(*record)) return true;
  Refusal(dialog_, {Name() + ": this line follows the " + std::to_string(header_.count) +
                        " values its header counts (" + std::to_string(IYR1) + " to " +
                        std::to_string(static_cast<long long>(IYR1) + header_.count - 1) + "):",
                    std::string(common::TrimRight(*record)),
                    "A series' values end where its count says, and a series or the end of the file follows: mend "
                    "the count or the values, and read the file again."});
  return false;
}

int SeriesRead::Read(std::span<float> X, int& IYR1, int MAXYRS) {
  if (const std::optional<int> N = FindHeader()) return *N;
  const int count = header_.count;
  IYR1 = header_.year;
  const std::string id(common::TrimRight(std::string_view(LINE_).substr(0, 8)));
  const int room =
      static_cast<int>(std::min<std::size_t>(X.size(), MAXYRS > 0 ? static_cast<std::size_t>(MAXYRS) : X.size()));
  if (count < 1) {
    dialog_.Screen(" Series " + id + ": its header gives no values.");
    dialog_.Screen(" Mend the number of values in its header line, and read the file again.");
    return 0;
  }
  if (count > room) {
    dialog_.Screen(" " + SeriesValuesMessage(id, room));
    dialog_.Screen(std::string(" ") + kSeriesValuesStep);
    return 0;
  }
  if (!YearWithinLimits(IYR1) || !YearWithinLimits(static_cast<long long>(IYR1) + count - 1)) {
    dialog_.Screen(" " + SeriesYearsMessage(id));
    dialog_.Screen(std::string(" ") + kSeriesYearsStep);
    return 0;
  }
  if (!ValuesRead(X.first(static_cast<std::size_t>(count)), IYR1) || !FollowedBySeries(IYR1)) return 0;
  return count;
}

}  // namespace

void datar(common::Dialog& dialog, std::string& LINE, int& N, std::span<float> X, int& IYR1, int LUN, int MAXYRS,
           const StartsSeries& starts_series) {
  common::Unit* unit = ReadingUnit(dialog.units(), LUN);
  if (unit == nullptr) {
    N = kEnd;
    return;
  }
  if (LINE.size() < 80) LINE.resize(80, ' ');
  N = SeriesRead(dialog, *unit, LINE, starts_series).Read(X, IYR1, MAXYRS);
}

}  // namespace files
