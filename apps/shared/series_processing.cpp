/*
 * Offers the series processing menu for a freshly read data set and applies the chosen censoring
 * or truncation in place to SERMAT and IYTAB. SeriesProcessingMenu loops until an option is taken
 * and, for the censoring options, until the files:: censor keeps some series. It then passes the
 * choice to cenout, ending abnormally if that fails, and mirrors the result into SERWRK through
 * CopyToWork. TruncateBefore and TruncateAfter shorten each affected column and stop the program
 * when a series would keep fewer than 20 values. ProcessSeries brackets the menu with length
 * summaries, whose median becomes MED, and a coverage test.
 */
#include "apps/shared/series_processing.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "apps/shared/data_set_summary.h"
#include "common/fortran_format.h"
#include "common/limits.h"
#include "common/text.h"
#include "files/censor.h"
#include "files/reader_limits.h"

namespace drivers {

namespace {

using common::Dialog;
using common::PadTo;
namespace fmt = common::fmt;

// A truncated series must keep at least this many values.
inline constexpr int kMinTruncatedLength = 20;

using fmt::I;

// A year typed at the menu must be one a series can hold; one outside is
// refused with a line saying so.
bool YearAccepted(Dialog& dialog, int year) {
  // The range itself is decided by files::YearWithinLimits; only the refusal line is printed here.
  if (files::YearWithinLimits(year)) return true;
  dialog.Screen(" Year " + std::to_string(year) + " is outside -9999 to 9999 (the year limit).");
  return false;
}

// One free-form integer answer to `question` (after an empty line), asked
// until it converts and `accepted` takes it.
template <typename Accepted>
int AskNumber(Dialog& dialog, std::string_view question, Accepted accepted) {
  // A nullopt from ReadFreeInt repeats the question with no line of this function's own; any
  // refusal message comes from `accepted`.
  for (;;) {
    dialog.Screen("");
    dialog.Prompt(question);
    const std::optional<int> value = dialog.ReadFreeInt();
    if (value && accepted(*value)) return *value;
  }
}

// A year: within the year limit.
int AskYear(Dialog& dialog, std::string_view question) {
  return AskNumber(dialog, question, [&dialog](int year) { return YearAccepted(dialog, year); });
}

// A segment length: 0 to 6001 years (no series is longer), asked again
// otherwise.
int AskLength(Dialog& dialog, std::string_view question) {
  // The bound is checked before censl sees it, so a length such as 7000 is refused here and the
  // question repeats.
  return AskNumber(dialog, question, [&dialog](int length) {
    if (length >= 0 && length <= common::kMaxTypedLength) return true;
    dialog.NotTaken(std::to_string(length), "a segment length of 0 to 6001 years");
    return false;
  });
}

// The default is padded to 45 columns and bracketed, so "<1>" puts its digit in column 47, where
// each later option's number also falls. The last option goes out as the prompt itself.
void ShowMenu(Dialog& dialog) {
  dialog.Screen("");
  dialog.Screen(" Series processing options (/ to exit):");
  dialog.Screen(PadTo(" All series processed as read in", 45) + "<1>");
  dialog.Screen(PadTo(" Keep series with MINIMUM SEGMENT length", 46) + "2");
  dialog.Screen(PadTo(" Keep series BEFORE a MAXIMUM start year", 46) + "3");
  dialog.Screen(PadTo(" Keep series AFTER a MINIMUM start year", 46) + "4");
  dialog.Screen(PadTo(" Truncate BEFORE a MINIMUM start year", 46) + "5");
  dialog.Screen(PadTo(" Truncate AFTER a MAXIMUM end year", 46) + "6");
  dialog.Prompt(PadTo("Keep series over a COMMON PERIOD only", 45) + "7");
}

// The warning after a censoring that would keep no series; the caller shows
// the menu again.
void WarnNothingKept(Dialog& dialog, const std::string& warning) {
  dialog.Screen("");
  dialog.Screen(" *** Warning: " + warning);
  dialog.Screen("    Try again or quit the program.");
  dialog.Screen("");
  dialog.WaitReturn(" Hit Return to continue");
}

void ReportLine(Dialog& dialog, const std::string& line) {
  dialog.Report("");
  dialog.Report(line);
}

// A series that lies wholly on the cut side of Y leaves no value at all
// (its count would be 0 or below).
[[noreturn]] void StopShortSeries(Dialog& dialog, const std::string& id, std::string_view which, int Y, int length) {
  // A length of 0 or below means Y lies past the series' whole span. For last year 1850 cut before
  // 1900, the length is 1850 - 1900 + 1 = -49, so no count is printed. For last year 1910, it is
  // 11, printed as only leaving 11 values.
  const std::string leaves =
      length > 0 ? " only leaves " + I(4, length) + "  values for analysis." : " leaves no value for analysis.";
  dialog.Screen("");
  dialog.Screen(" Series  " + common::Fixed(id, 8) + std::string(which) + I(4, Y) + leaves);
  dialog.Screen("");
  dialog.Screen(" Please evaluate your truncation choice and see if it is");
  dialog.Screen(" appropriate for your data. You might want to consider deleting");
  dialog.Screen(" these series from further analysis if you want to truncate.");
  dialog.Stop(common::ExitStatus::kAbnormal, " Review your truncation choice!");
}

}  // namespace

void TruncateBefore(int Y, common::SeriesMatrix& SERMAT, int NS, common::YearTable& IYTAB,
                    const std::vector<std::string>& SERID, Dialog& dialog) {
  for (int i = 1; i <= NS; ++i) {
    if (IYTAB.IFY(i) >= Y) continue;
    // Widened: the lengths and the shift stay exact whatever the years.
    const std::int64_t old_first = IYTAB.IFY(i);
    const std::int64_t old_length = IYTAB.NYR(i);
    // For a series from 1650 to 1800 cut before 1700, 1800 - 1700 + 1 = 101 values remain, and
    // each moves up 1700 - 1650 = 50 rows.
    const std::int64_t new_length = std::int64_t{IYTAB.ILY(i)} - Y + 1;
    // Only the stored count is clamped to keep it within an int. The unclamped new_length still
    // drives the length test and the copy.
    IYTAB.NYR(i) = static_cast<int>(std::clamp<std::int64_t>(new_length, -common::MAXYRS, common::MAXYRS));
    IYTAB.IFY(i) = Y;
    // Row NS + 1 holds the whole data set's years, so its first year follows the cut. Its count is
    // set afterwards by the menu.
    IYTAB.IFY(NS + 1) = Y;
    if (new_length < kMinTruncatedLength) {
      // StopShortSeries does not return, so the column is moved only for a series that keeps
      // enough values.
      StopShortSeries(dialog, SERID[static_cast<std::size_t>(i)], "  truncation before ", Y, IYTAB.NYR(i));
    }
    std::span<float> col = SERMAT.column(i);
    const std::int64_t shift = Y - old_first;
    // Because shift is positive, walking k upward reads each source row before any copy can
    // overwrite it.
    for (std::int64_t k = 1; k <= new_length; ++k) col[static_cast<std::size_t>(k - 1)] = col[static_cast<std::size_t>(k - 1 + shift)];
    // The rows vacated at the bottom, from new_length up to the old length, become missing.
    for (std::int64_t k = new_length + 1; k <= old_length; ++k) col[static_cast<std::size_t>(k - 1)] = common::kMissing;
  }
}

void TruncateAfter(int Y, common::SeriesMatrix& SERMAT, int NS, common::YearTable& IYTAB,
                   const std::vector<std::string>& SERID, Dialog& dialog) {
  for (int i = 1; i <= NS; ++i) {
    if (IYTAB.ILY(i) <= Y) continue;
    const std::int64_t old_length = IYTAB.Span(i);
    // For a series from 1650 to 1800 cut after 1750, 1750 - 1650 + 1 = 101 values remain. No shift
    // is needed, because the first year stays.
    const std::int64_t new_length = std::int64_t{Y} - IYTAB.IFY(i) + 1;
    IYTAB.NYR(i) = static_cast<int>(std::clamp<std::int64_t>(new_length, -common::MAXYRS, common::MAXYRS));
    IYTAB.ILY(i) = Y;
    // Only the whole-set row's last year is moved here; its count is recomputed from its span by
    // the menu.
    IYTAB.ILY(NS + 1) = Y;
    if (new_length < kMinTruncatedLength) {
      StopShortSeries(dialog, SERID[static_cast<std::size_t>(i)], "  truncation after ", Y, IYTAB.NYR(i));
    }
    std::span<float> col = SERMAT.column(i);
    for (std::int64_t k = new_length + 1; k <= old_length; ++k) col[static_cast<std::size_t>(k - 1)] = common::kMissing;
  }
}

void CopyToWork(const common::SeriesMatrix& SERMAT, int NS, const common::YearTable& IYTAB,
                common::SeriesMatrix& SERWRK) {
  // Columns already in use are overwritten rather than given back, so a
  // later data set of the batch program reuses their memory. SERWRK is as
  // high as SERMAT.
  if (SERWRK.rows() != SERMAT.rows()) SERWRK.SetRows(SERMAT.rows());
  // Columns beyond NS are cleared only when already allocated, so unallocated columns stay
  // unallocated.
  for (int i = 1; i <= SERWRK.cols(); ++i) {
    if (i > NS) {
      if (SERWRK.allocated(i)) std::ranges::fill(SERWRK.column(i), common::kMissing);
      continue;
    }
    // The count is clamped to the shared row count. A span of 120 in 100-row matrices copies 100
    // values, and a negative span copies none.
    const int n = std::clamp(IYTAB.Span(i), 0, std::min(SERMAT.rows(), SERWRK.rows()));
    std::span<const float> from = SERMAT.column_view(i);
    std::span<float> to = SERWRK.column(i);
    std::copy(from.begin(), from.begin() + n, to.begin());
    std::fill(to.begin() + n, to.end(), common::kMissing);
  }
}

SeriesProcessingChoice SeriesProcessingMenu(Dialog& dialog, common::RunStorage& run, std::string_view DATFIL) {
  SeriesProcessingChoice choice;
  for (;;) {
    ShowMenu(dialog);
    const common::TypedAnswer answer = dialog.ReadTyped(1);
    // The whole answer is the option: "5,1700" is none of them.
    const char c = answer.blank ? '1' : answer.whole.size() == 1 ? answer.whole[0] : ' ';
    // A blank answer gives the default '1'. An answer of more than one character becomes a blank,
    // which falls outside '1' to '7' and shows the menu again.
    if (c < '1' || c > '7') {
      dialog.NotTaken(answer.whole, "one of the options 1 to 7");
      continue;
    }
    // Each pass starts from zero bounds, so an abandoned attempt leaves nothing in N1 or N2.
    choice = SeriesProcessingChoice{c, 0, 0};
    if (c == '1') break;

    if (c == '2') {
      int bound = AskLength(dialog, "Enter the MINIMUM segment length");
      // The typed value is kept apart, because censl takes `bound` and may change it. The warning
      // names what was typed, while N1 and the report line use what censl left.
      const int typed = bound;
      if (!files::censl(bound, run.SERMAT, run.NS, run.IYTAB, run.SERID, dialog, run.number_as_read)) {
        WarnNothingKept(dialog, "No series were found with a segment length of at least " + I(5, typed));
        // Going back to the menu skips cenout, so nothing is written for a censoring that kept no
        // series.
        continue;
      }
      choice.N1 = bound;
      ReportLine(dialog, "DATA ARE CENSORED BY MINIMUM SEGMENT LENGTH: " + I(5, bound));
    } else if (c == '3' || c == '4') {
      int bound = AskYear(dialog, c == '3' ? "Enter the MAXIMUM starting year" : "Enter the MINIMUM start year");
      const int typed = bound;
      const bool kept = c == '3' ? files::cenmxy(bound, run.SERMAT, run.NS, run.IYTAB, run.SERID, dialog, run.number_as_read)
                                 : files::censy(bound, run.SERMAT, run.NS, run.IYTAB, run.SERID, dialog, run.number_as_read);
      if (!kept) {
        WarnNothingKept(dialog, std::string(c == '3' ? "No series were found that start ON or BEFORE "
                                                     : "No series were found that start ON or AFTER ") +
                                    I(5, typed));
        continue;
      }
      choice.N1 = bound;
      ReportLine(dialog, std::string(c == '3' ? "DATA ARE CENSORED BY MAXIMUM START YEAR: "
                                              : "DATA ARE CENSORED BY MINIMUM START YEAR: ") +
                             I(5, bound));
    } else if (c == '5') {
      // The truncations have no nothing-kept path: a series left too short stops the program
      // inside TruncateBefore or TruncateAfter.
      const int Y = AskYear(dialog, "Truncate series BEFORE a MINIMUM start year");
      TruncateBefore(Y, run.SERMAT, run.NS, run.IYTAB, run.SERID, dialog);
      choice.N1 = Y;
      ReportLine(dialog, "DATA ARE TRUNCATED BEFORE MINIMUM START YEAR: " + I(5, Y));
    } else if (c == '6') {
      const int Y = AskYear(dialog, "Truncate series AFTER a MAXIMUM end year");
      TruncateAfter(Y, run.SERMAT, run.NS, run.IYTAB, run.SERID, dialog);
      choice.N1 = Y;
      ReportLine(dialog, "DATA ARE TRUNCATED AFTER MAXIMUM END YEAR: " + I(5, Y));
    } else {
      int start = 0;
      int end = 0;
      for (;;) {
        dialog.Screen("");
        dialog.Prompt("Enter the common start year");
        // A year that does not convert asks for both years again at once.
        const std::optional<int> s = dialog.ReadFreeInt();
        if (!s) continue;
        dialog.Prompt("Enter the common end year");
        const std::optional<int> e = dialog.ReadFreeInt();
        // Both years are checked only once the end year has been read. Either one out of range
        // asks for both again.
        if (!e || !YearAccepted(dialog, *s) || !YearAccepted(dialog, *e)) continue;
        start = *s;
        end = *e;
        break;
      }
      const int typed_start = start;
      const int typed_end = end;
      if (!files::cencom(start, end, run.SERMAT, run.NS, run.IYTAB, run.SERID, dialog,
                          run.number_as_read)) {
        // A start of 1800 and an end of 1700 gives the reversed-years warning; otherwise the
        // warning says that no series covers the period.
        WarnNothingKept(dialog, typed_end < typed_start
                                    ? "The common end year " + I(5, typed_end) + " is before the start year " +
                                          I(5, typed_start)
                                    : "No series were found that cover the common period " + I(5, typed_start) +
                                          " to" + I(5, typed_end));
        continue;
      }
      choice.N1 = start;
      choice.N2 = end;
      ReportLine(dialog, "DATA ARE CENSORED BY COMMON START AND END YEARS: " + I(5, start) + I(6, end));
    }
    const int whole = run.NS + 1;
    // After a truncation, only the whole-set row's first or last year was moved, so its count is
    // made its new span.
    if (c == '5' || c == '6') run.IYTAB.NYR(whole) = run.IYTAB.Span(whole);
    // Every option but 1 reaches here; a failure from cenout ends the run abnormally.
    if (!files::cenout(c, choice.N1, choice.N2, run.SERMAT, run.SERVEC, run.NS, run.IYTAB, run.SERID, run.TITLE,
                       DATFIL, common::kCensoredUnit, dialog)) {
      dialog.AbnormalEnd();
    }
    break;
  }
  // Every path out of the loop that returns comes through here, option 1 included, so the returned
  // choice always goes with a SERWRK copied from the final SERMAT.
  CopyToWork(run.SERMAT, run.NS, run.IYTAB, run.SERWRK);
  return choice;
}

std::string_view CensoredLabel(common::ProgramVariant variant) {
  return variant == common::ProgramVariant::kBatch ? "Censored Data Set" : "CENSORED DATA SET";
}

void ProcessSeries(ProgramRun& run) {
  common::RunStorage& store = run.store;
  // MED comes from the data set as read, and it is replaced only when an option other than 1
  // changed the set.
  run.options.MED = SeriesLengthSummary(run.dialog, store.IYTAB, store.NS, store.CRVVEC, "ORIGINAL DATA SET").MED;
  const SeriesProcessingChoice choice = SeriesProcessingMenu(run.dialog, store, store.DATFIL);
  if (choice.answer != '1') {
    run.options.MED =
        SeriesLengthSummary(run.dialog, store.IYTAB, store.NS, store.CRVVEC, CensoredLabel(run.variant())).MED;
  }
  // The coverage test sees the series as they stand after any censoring or truncation.
  CoverageTest(run.dialog, store.IYTAB, store.NS);
}

}  // namespace drivers
