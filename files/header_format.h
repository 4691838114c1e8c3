// Header-and-format series: a title line, a header line giving the number
// of values, the first year and the edit descriptor of the values, then the
// values in that layout. The decade reader hands such a series over here.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/console.h"

namespace files {

// Whether a record starts a series of the file the series stands in (a data
// line of its decade layout, or a "#" title line).
using StartsSeries = std::function<bool(std::string_view record)>;

// datar: reads one header-and-format series from the next records of unit
// LUN, the first being its title line. LINE receives the last title line
// met (its first 80 characters); N the number of values, -999 when the unit
// holds no record, 0 when the series was refused with a message on the
// console; X(1..N) the values, IYR1 the first year.
//
// The series is read whole or refused, with the line at fault shown: a line
// that cannot be the header (one starting with "n" and two blanks that does
// not read as one, a line of numbers, a line that starts a series, the end
// of the file); a count beyond MAXYRS or the room in X, a year outside
// -9999..9999; a descriptor that is not one or that reads no reals; a value
// that does not convert, a field with blanks between its characters, a
// field left blank, anything outside the fields of the value lines; a
// line after the values (blank lines passed over) that does not start a
// series and is not the end of the file.
void datar(common::Dialog& dialog, std::string& LINE, int& N, std::span<float> X, int& IYR1, int LUN, int MAXYRS,
           const StartsSeries& starts_series);

}  // namespace files
