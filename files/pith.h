// Pith offsets: one integer per series, matched to the series by position,
// read from a text file with "(i4)" or a descriptor the user types.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/storage.h"

namespace files {

// The series the offsets are matched to: those of the data set in memory
// (lengths from IYTAB, names from SERID), each with its number in the data
// file as read, and how many series that file held. The n-th offset of the
// file belongs to series n of the data file, whichever series censoring
// kept.
struct SeriesAsRead {
  const common::YearTable& IYTAB;
  int NS;
  const std::vector<std::string>& SERID;
  std::span<const int> number;  // slots 1..NS
  int NS_read;
  // Each series' first year in the data file, by its number there (slots
  // 1..NS_read); when empty, no series counts as cut at its start.
  std::span<const int> first_year_read = {};
};

// Asks whether a pith offset file is used. "F", "f" or an empty answer:
// every offset 0 and PITHFL 0, but for the series cut at their start (see
// below). Otherwise asks for the file (its name taken
// whole; one the run writes, or holding a control character, is refused
// and asked again), the read method and the header count, and reads the
// offsets until the end of the file; PITHFL becomes 1. IPITH(k) (1-based;
// IPITH holds MAXSER+1 slots, slot 0 unused) is then the offset of series
// k in memory, 0 when the file has none for it; every other slot is 0. More
// than MAXSER-1 offsets stop the program; a record that does not convert,
// or whose offset the descriptor's field does not hold whole (a digit
// outside it, blanks between its digits, no offset), is shown and offers to
// read the file again with another method (blank lines at the end of the
// file are no offsets). The offsets must be
// usable by the regional curve: an offset below 0, or one that puts its
// series' last ring past age MAXYRS (offset + length > MAXYRS), is refused
// naming the series and the value, and the file name is asked again. How
// many offsets were read for how many series is shown and reported, with a
// warning when the counts differ. Unit LUNP is closed on return.
// An offset counts the rings from the pith to the first ring measured, so
// a series that starts later in memory than in the data file (truncated
// before a year or cut to a common period) has its offset raised by the
// rings cut, with or without a file (PITHFL is then 1: the offsets are in
// use); a line on the screen and in the report says for how many series.
void pithof(int MAXSER, int LUNP, std::vector<int>& IPITH, int& PITHFL, std::string_view DATFIL,
            const SeriesAsRead& series, common::Dialog& dialog);

}  // namespace files
