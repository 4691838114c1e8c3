// Rd1col and rdcols, the readers of the single- and multiple-column layouts.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/fortran_format.h"
#include "common/freeform.h"
#include "common/limits.h"
#include "common/text.h"
#include "common/units.h"
#include "files/character_helpers.h"
#include "files/decade.h"
#include "files/input_menu.h"
#include "files/reader_limits.h"
#include "files/reading_unit.h"

namespace files {
namespace {

// A line of the data file that holds any item, and its number in the file.
struct Line {
  std::size_t number = 0;
  std::string text;
  std::vector<std::string> items;

  // "line 12"
  std::string Name() const { return "line " + std::to_string(number); }
  // The line as a refusal shows it.
  std::string Shown() const { return std::string(common::TrimRight(text)); }
};

// The next line of the unit that holds any item, split into items by
// `split` (empty lines are passed over); nullopt at end of file.
template <typename Split>
std::optional<Line> NextLine(common::Unit& unit, Split split) {
  while (std::optional<std::string> record = unit.NextRecord()) {
    std::vector<std::string> items = split(*record);
    if (!items.empty()) return Line{unit.Tell().next, std::move(*record), std::move(items)};
  }
  return std::nullopt;
}

// The cells of a row of the multiple-column layout: items separated by
// blanks or by a comma (blanks around it belong to the separator), so that
// nothing between two commas is an empty cell, as is nothing before a
// leading comma; a slash ends the row. Empty cells at the end of the row
// are dropped (a short row: its last cells are missing).
std::vector<std::string> RowCells(std::string_view line) {
  std::vector<std::string> cells;
  std::string cell;
  bool in_cell = false;
  bool after_comma = true;  // a comma now would close an empty cell
  for (char c : line) {
    if (c == '/') break;
    if (c == ' ' || c == '\t' || c == ',') {
      if (in_cell) {
        cells.push_back(cell);
        cell.clear();
        in_cell = false;
        after_comma = false;
      } else if (c == ',' && after_comma) {
        cells.emplace_back();
      }
      if (c == ',') after_comma = true;
      continue;
    }
    cell.push_back(c);
    in_cell = true;
  }
  if (in_cell) cells.push_back(cell);
  while (!cells.empty() && cells.back().empty()) cells.pop_back();
  return cells;
}

// A real item that fits a single-precision value.
std::optional<float> RealValue(std::string_view item) {
  std::optional<double> value = common::FreeRealItem(item);
  if (!value || !(std::fabs(*value) <= static_cast<double>(FLT_MAX))) return std::nullopt;
  return static_cast<float>(*value);
}

// Whether a value read as a ring width is wider than the decade files the
// run writes can hold (1000 mm and more): no ring is, so the number read is
// something else, such as a year or a numeric identifier. The writers' own
// check decides, asked only near their limit. (Negative values are the
// missing-value test's.)
bool TooWideForAWidth(float value) {
  return value >= 999.0f && RwlUnwritable("", 0, std::span<const float>(&value, 1)).has_value();
}

// The data unit, or nullptr when it is not open for reading (with a line
// saying so).
common::Unit* DataUnit(common::Dialog& dialog, int LUN) {
  common::Unit* unit = ReadingUnit(dialog.units(), LUN);
  if (unit == nullptr) dialog.Screen(" The data file is not open.");
  return unit;
}

// "Series A1 (number 1)"
std::string SeriesName(const std::string& id, int series) {
  return "Series " + std::string(common::TrimRight(id)) + " (number " + std::to_string(series) + ")";
}

// The series line of the single-column reader's messages.
std::string SeriesLine(const std::string& id, int series) {
  return "        Series: " + common::Fixed(id, 8) + " Number: " + common::fmt::Print("(i5)", series);
}

// Whether a line of the single-column layout holds a number after its
// first item: a second value, or the decimals of a value written with a
// decimal comma ("1,46" reads as 1 and 46). A note that is no number may
// follow a value.
bool HoldsASecondNumber(const Line& line) { return line.items.size() > 1 && RealValue(line.items[1]).has_value(); }

// The year of the next row that holds any item, if it reads as one; the
// unit comes back to where it stood.
std::optional<int> FirstRowYear(common::Unit& unit) {
  const common::Unit::Position start = unit.Tell();
  std::optional<int> year;
  if (std::optional<Line> row = NextLine(unit, RowCells)) year = common::FreeIntItem(row->items.front());
  unit.Seek(start);
  return year;
}

// Whether the identifier line read looks like a data row: its first item is
// the year before the first row's, or it reads as a row of data, a year and
// then numbers or the missing value in the series' columns.
template <typename Missing>
bool LooksLikeDataRow(const std::vector<std::string>& header, std::optional<int> first_row_year, int columns,
                      Missing&& missing) {
  const std::optional<int> year = common::FreeIntItem(header.front());
  if (!year) return false;
  if (first_row_year && static_cast<long long>(*year) + 1 == *first_row_year) return true;
  for (std::size_t c = 1; c < static_cast<std::size_t>(columns); ++c) {
    const std::string& cell = header[c];
    if (!missing(cell) && !RealValue(cell)) return false;
  }
  return true;
}

// Reads the header line and the rows of the multiple-column layout into
// series 1..columns-1 of the storage (not row NS+1); false after a message.
bool ReadColumns(common::Dialog& dialog, common::Unit& unit, int columns, const std::string& sentinel,
                 common::SeriesMatrix& SERMAT, std::vector<std::string>& SERID, common::YearTable& IYTAB) {
  const int series_count = columns - 1;

  // An empty cell is missing, as is one equal to the sentinel over 8
  // characters; "*" stands for a cell of asterisks (a list-directed read
  // cannot take "*******" as text).
  const bool asterisks = common::SameText(sentinel, "*");
  auto missing = [&](const std::string& cell) {
    if (cell.empty()) return true;
    if (asterisks) return cell.find_first_not_of('*') == std::string::npos;
    return common::SameText(common::Fixed(cell.substr(0, 8), 8), sentinel);
  };
  const std::string count_step = "Count the file's columns again (the year column included), or mend that line, "
                                 "and read the file again.";

  std::optional<Line> header = NextLine(unit, RowCells);
  if (!header || header->items.size() != static_cast<std::size_t>(columns)) {
    const std::string why = "rdcols: the header line holds " + std::to_string(header ? header->items.size() : 0) +
                            " names; " + std::to_string(columns) +
                            " columns (the year heading and one name per series) expected" + (header ? ":" : ".");
    const std::string step = "Check the number of columns and of header lines to skip (the identifier line is not "
                             "one of them), and read the file again.";
    if (header) {
      Refusal(dialog, {why, header->Shown(), step});
    } else {
      Refusal(dialog, {why, step});
    }
    return false;
  }
  for (int i = 1; i <= series_count; ++i) {
    SERID[static_cast<std::size_t>(i)] = common::Fixed(header->items[static_cast<std::size_t>(i)], 8);
  }
  // The identifier line counted among the header lines to skip leaves the
  // first data row to be read as the identifiers: named, and read on.
  if (LooksLikeDataRow(header->items, FirstRowYear(unit), columns, missing)) {
    dialog.Screen("");
    dialog.Screen(" Warning: the identifier line read (" + header->Name() +
                  ") looks like a data row: is it counted among the header lines?");
  }

  // Every row carries its year, the year after the row before: a row
  // missing, repeated or out of order would put the values after it in
  // other years. A value keeps its year, so a missing cell inside a series
  // stays -999.0 at its year.
  std::vector<int> rows_used(static_cast<std::size_t>(series_count) + 1, 0);  // up to the last value; 0: none yet
  std::optional<int> last_year;
  while (std::optional<Line> row = NextLine(unit, RowCells)) {
    const std::vector<std::string>& cells = row->items;
    if (cells.size() > static_cast<std::size_t>(columns)) {
      Refusal(dialog, {"rdcols: " + row->Name() + " holds " + std::to_string(cells.size()) + " items; the file has " +
                           std::to_string(columns) + " columns (the year and " + std::to_string(series_count) +
                           " series):",
                       row->Shown(), count_step});
      return false;
    }
    const std::optional<int> year = common::FreeIntItem(cells.front());
    if (!year) {
      dialog.Screen(" Error reading time steps");
      dialog.Screen(" A row begins with its year, a whole number; " + row->Name() + " does not:");
      dialog.Screen(" " + row->Shown());
      dialog.Screen(" Begin every row with its year, and read the file again.");
      return false;
    }
    if (last_year && static_cast<long long>(*year) != static_cast<long long>(*last_year) + 1) {
      const std::string expected = std::to_string(static_cast<long long>(*last_year) + 1);
      Refusal(dialog, {"rdcols: " + row->Name() + " holds the row of " + std::to_string(*year) + " where the row of " +
                           expected + " should follow:",
                       row->Shown(),
                       "Mend that row, or add the row of " + expected + " missing before it, and read the file "
                       "again."});
      return false;
    }
    last_year = year;
    for (int i = 1; i <= series_count; ++i) {
      const std::size_t s = static_cast<std::size_t>(i);  // column s+1 of the file holds series i
      if (s >= cells.size() || missing(cells[s])) continue;  // a short row: the cell is missing
      const std::string where = "Series " + std::string(common::TrimRight(SERID[s])) + " (column " +
                                std::to_string(i + 1) + "), year " + std::to_string(*year) + ", " + row->Name();
      const std::optional<float> value = RealValue(cells[s]);
      if (!value) {
        dialog.Screen("");
        dialog.Screen(" Error reading y values check sentinel if ******* enter *");
        dialog.Screen(" " + where + ":");
        dialog.Screen(" " + row->Shown());
        dialog.Screen(" Mend that cell, or give the sentinel that marks an empty cell (* for asterisks), and read "
                      "the file again.");
        return false;
      }
      if (TooWideForAWidth(*value)) {
        Refusal(dialog, {where + ": " + cells[s] + " is too wide for a ring width (at most 999.999 mm):",
                         row->Shown(), "Values are read in mm: mend that cell, and read the file again."});
        return false;
      }
      if (rows_used[s] == 0) IYTAB.IFY(i) = *year;
      const long long k = static_cast<long long>(*year) - IYTAB.IFY(i) + 1;
      if (k > common::MAXYRS) {
        SeriesFitsStorage(dialog, i, SERID[s], IYTAB.IFY(i), static_cast<int>(k));
        return false;
      }
      SERMAT.at(static_cast<int>(k), i) = *value;
      rows_used[s] = static_cast<int>(k);
    }
  }
  for (int i = 1; i <= series_count; ++i) {
    const std::size_t s = static_cast<std::size_t>(i);
    if (!SeriesFitsStorage(dialog, i, SERID[s], IYTAB.IFY(i), rows_used[s])) return false;
    IYTAB.NYR(i) = rows_used[s];
    IYTAB.ILY(i) = IYTAB.IFY(i) + rows_used[s] - 1;
  }
  return true;
}

}  // namespace

void Rd1col(common::Dialog& dialog, int LUN, common::SeriesMatrix& SERMAT, std::vector<std::string>& SERID,
            common::YearTable& IYTAB, int& NS, int& OKFLAG) {
  OKFLAG = kReadFailed;
  NS = 0;
  FillWholeSetRow(IYTAB, NS);
  common::Unit* unit = DataUnit(dialog, LUN);
  if (unit == nullptr) return;
  auto next_line = [&] { return NextLine(*unit, common::FreeItems); };

  for (int series = 1;; ++series) {
    // The identifier: the first item of the next line that holds one.
    std::optional<Line> line = next_line();
    if (!line) break;
    const std::string id = common::Fixed(line->items.front(), 8);
    if (!SeriesFitsStorage(dialog, series, id, 0, 1)) {  // one series too many
      FillWholeSetRow(IYTAB, NS);
      return;
    }
    SERID[static_cast<std::size_t>(series)] = id;

    // The first year, a whole number alone on its line.
    line = next_line();
    std::optional<int> first_year;
    if (line && !HoldsASecondNumber(*line)) first_year = common::FreeIntItem(line->items.front());
    if (!first_year) {
      dialog.Screen(" Rd1col: Error reading series IYR value");
      dialog.Screen(SeriesLine(id, series));
      if (line) {
        dialog.Screen(" The first year should stand alone, a whole number, on " + line->Name() + ":");
        dialog.Screen(" " + line->Shown());
      } else {
        dialog.Screen(" The file ends after the identifier line, before the first year.");
      }
      dialog.Screen(" Give each series its identifier line, then its first-year line, and read the file again.");
      dialog.WaitReturn(" Hit return to continue ");
      FillWholeSetRow(IYTAB, NS);
      return;
    }

    // Values one per line until a line that is not a number, which is read
    // again as the next identifier. Counting stops one past the limit.
    int count = 0;
    while ((line = next_line())) {
      const std::string& item = line->items.front();
      std::optional<float> value = RealValue(item);
      if (!value) {
        unit->Backspace();
        break;
      }
      const std::string series_name = SeriesName(id, series) + ": " + line->Name();
      if (HoldsASecondNumber(*line)) {
        Refusal(dialog, {series_name + " holds a second number after its value:", line->Shown(),
                         "Give one value a line, written with a decimal point (0.55, not 0,55), and read the file "
                         "again."});
        FillWholeSetRow(IYTAB, NS);
        return;
      }
      if (TooWideForAWidth(*value)) {
        Refusal(dialog, {series_name + " holds " + item + ", too wide for a ring width (at most 999.999 mm):",
                         line->Shown(),
                         "A series ends only at a line that is not a number: is this a numeric identifier, or a "
                         "first year whose identifier line is missing? Mend the file, and read it again."});
        FillWholeSetRow(IYTAB, NS);
        return;
      }
      if (++count > common::MAXYRS) break;
      SERMAT.at(count, series) = *value;
    }
    if (!SeriesFitsStorage(dialog, series, id, *first_year, count)) {
      FillWholeSetRow(IYTAB, NS);
      return;
    }
    IYTAB.IFY(series) = *first_year;
    IYTAB.NYR(series) = count;
    IYTAB.ILY(series) = *first_year + count - 1;
    NS = series;
  }
  if (CloseDataSet(dialog, IYTAB, NS)) OKFLAG = kReadOk;
}

void rdcols(common::Dialog& dialog, int LUN, common::SeriesMatrix& SERMAT, std::vector<std::string>& SERID,
            common::YearTable& IYTAB, int& NS, int& OKFLAG) {
  OKFLAG = kReadFailed;
  int columns = 0;
  for (;;) {
    dialog.Screen("");
    dialog.Screen(" Enter the total number of columns in your file");
    dialog.ScreenText(" [Program assumes Col_1 contains the X values] : ");
    const common::TypedAnswer answer = dialog.ReadTyped(80);
    if (answer.blank) continue;
    std::optional<int> typed = ConvertAnswer(answer.text);
    if (!typed) {
      dialog.NotTaken(answer.whole, common::kOneWholeNumber);
      continue;
    }
    columns = *typed;
    break;
  }
  std::string sentinel;
  for (;;) {
    dialog.Screen("");
    dialog.Screen(" Enter the sentinal value or character used to ");
    dialog.ScreenText(" pad the records [can not be spaces, if ******* enter *] : ");
    const common::TypedAnswer answer = dialog.ReadTyped(8);
    sentinel = answer.text;
    if (!answer.blank) break;
  }
  NS = 0;
  if (columns < 2 || columns > common::MAXSER) {
    Refusal(dialog,
            {ColumnCountMessage(columns), "Count the file's columns, the year column included, and read it again."});
    FillWholeSetRow(IYTAB, 0);
    return;
  }
  common::Unit* unit = DataUnit(dialog, LUN);
  if (unit == nullptr) return;
  if (!ReadColumns(dialog, *unit, columns, sentinel, SERMAT, SERID, IYTAB)) {
    FillWholeSetRow(IYTAB, 0);
    return;
  }
  NS = columns - 1;
  if (CloseDataSet(dialog, IYTAB, NS)) OKFLAG = kReadOk;
}

}  // namespace files
