/*
 * Checks a data set being read against the storage limits and builds the messages that name them.
 * SeriesFitsStorage is called for each series with its slot number, first year and value count.
 * CloseDataSet is called once after all series: it fills the whole-set row NS+1 of IYTAB, then
 * refuses an empty set or one whose span exceeds MAXYRS. Each refusal goes through Refusal, which
 * shows a blank line and then each line indented by one space.
 */
#include "files/reader_limits.h"

#include <algorithm>

#include "common/limits.h"
#include "common/text.h"

namespace files {

namespace {

using common::kFirstYearLimit;
using common::kLastYearLimit;

// "-9999 to 9999"
std::string YearRange() { return std::to_string(kFirstYearLimit) + " to " + std::to_string(kLastYearLimit); }

}  // namespace

void Refusal(common::Dialog& dialog, std::initializer_list<std::string> lines) {
  dialog.Screen("");
  for (const std::string& line : lines) dialog.Screen(" " + line);
}

// Takes long long so that end years computed past the range of int are tested without overflow.
bool YearWithinLimits(long long year) { return year >= kFirstYearLimit && year <= kLastYearLimit; }

std::string SeriesYearMessage(std::string_view id, long long year, bool end) {
  return "Series " + std::string(common::TrimRight(id)) + (end ? " ends in year " : " starts in year ") +
         std::to_string(year) + ", outside " + YearRange() + " (the year limit).";
}

std::string SeriesYearsMessage(std::string_view id) {
  return "Series " + std::string(common::TrimRight(id)) + " has years outside " + YearRange() + " (the year limit).";
}

std::string SeriesValuesMessage(std::string_view id, int room) {
  return "Series " + std::string(common::TrimRight(id)) + " has more than " + std::to_string(room) +
         " values (the limit per series).";
}

std::string ColumnCountMessage(int columns) {
  return "rdcols: " + std::to_string(columns) + " columns: a file holds the year column and 1 to " +
         std::to_string(common::kMaxSeriesInSet) + " series columns.";
}

bool SeriesFitsStorage(common::Dialog& dialog, int series, const std::string& id, int first_year, int count) {
  const std::string name = "Series " + std::string(common::TrimRight(id)) + " (number " + std::to_string(series) + ")";
  // The checks run in this order, and only the first failure is shown: slot number, value count,
  // empty series, years.
  if (series > common::kMaxSeriesInSet) {
    const std::string limit = std::to_string(common::kMaxSeriesInSet);
    Refusal(dialog, {"More than " + limit + " series in the data file: the limit is " + limit + " series.",
                     "Split the file into data sets of at most " + limit + " series, and read each on its own."});
    return false;
  }
  if (count > common::MAXYRS) {
    Refusal(dialog, {name + " has more than " + std::to_string(common::MAXYRS) + " values: the limit is " +
                         std::to_string(common::MAXYRS) + " values per series.",
                     kSeriesValuesStep});
    return false;
  }
  if (count < 1) {
    Refusal(dialog,
            {name + " has no values.", "Give the series its values or leave it out of the file, and read it again."});
    return false;
  }
  // Computed in long long so that first_year + count - 1 cannot overflow int; a series from 9500
  // with 600 values ends in 10099 and is refused.
  const long long last_year = static_cast<long long>(first_year) + count - 1;
  if (!YearWithinLimits(first_year) || !YearWithinLimits(last_year)) {
    Refusal(dialog, {name + " runs from " + std::to_string(first_year) + " to " + std::to_string(last_year) +
                         ": years must lie within " + YearRange() + ".",
                     kSeriesYearsStep});
    return false;
  }
  return true;
}

void FillWholeSetRow(common::YearTable& IYTAB, int NS) {
  // With NS 0, row NS+1 is row 1, so the zeros land where the whole-set row would be.
  if (NS < 1) {
    IYTAB.IFY(1) = 0;
    IYTAB.ILY(1) = 0;
    IYTAB.NYR(1) = 0;
    return;
  }
  // Seeded with the opposite limits so that the first series sets both bounds; series 1850-1990
  // and 1700-1900 give 1700 to 1990.
  int first = kLastYearLimit;
  int last = kFirstYearLimit;
  for (int i = 1; i <= NS; ++i) {
    first = std::min(first, IYTAB.IFY(i));
    last = std::max(last, IYTAB.ILY(i));
  }
  IYTAB.IFY(NS + 1) = first;
  IYTAB.ILY(NS + 1) = last;
  IYTAB.NYR(NS + 1) = common::YearSpan(first, last);
}

bool CloseDataSet(common::Dialog& dialog, common::YearTable& IYTAB, int NS) {
  // The row is filled before the check, so callers find it set even when the data set is refused.
  FillWholeSetRow(IYTAB, NS);
  if (NS < 1) {
    Refusal(dialog, {"No series were found in the data file.",
                     "Check the layout chosen at the input data format menu (0 shows an example of each), and read "
                     "the file again."});
    return false;
  }
  const int first = IYTAB.IFY(NS + 1);
  const int last = IYTAB.ILY(NS + 1);
  const int span = IYTAB.Span(NS + 1);
  // The suggested cut keeps the last MAXYRS years, ending at the latest year of any series.
  if (span > common::MAXYRS) {
    // The series processing menu, which truncates a data set, comes only
    // after the read: the file itself must be cut.
    Refusal(dialog, {"The data set spans " + std::to_string(span) + " years (" + std::to_string(first) + " to " +
                         std::to_string(last) + "): the limit is " + std::to_string(common::MAXYRS) + " years.",
                     "Cut the file to " + std::to_string(common::MAXYRS) + " years (say " +
                         std::to_string(last - common::MAXYRS + 1) + " to " + std::to_string(last) +
                         ") and read it again: the menu that truncates comes after the read."});
    return false;
  }
  return true;
}

}  // namespace files
