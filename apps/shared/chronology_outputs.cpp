/*
 * Writes the files of a data set's accepted run: the column table, the decade chronologies (copied
 * to any open cumulative units) and the spectra with their plots. Each writer opens its file
 * through OpenOutput under the output stem of DATFIL, writes it and closes it with CloseOrStop
 * before returning, so the writers may be called in any order. Span and FirstYear give the
 * chronology rows, and RawData picks the Raw/Adj labels over Std/Ssf.
 */
#include "apps/shared/chronology_outputs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "apps/shared/program_frame.h"
#include "common/fortran_format.h"
#include "common/text.h"
#include "common/units.h"
#include "detrend/crvfit.h"
#include "detrend/parallel.h"
#include "detrend/spectrum.h"
#include "engine/sigfre.h"
#include "files/character_helpers.h"
#include "files/decade.h"
#include "files/output_names.h"
#include "plot/plots.h"

namespace drivers {

namespace fmt = common::fmt;

namespace {

// Shared with the censored unit: each of the two chronology writers closes it before returning, so
// the other can open it in turn.
constexpr int kChronologyUnit = common::kCensoredUnit;  // unit 11: the two chronology files in turn
constexpr int kSpectraUnit = common::kDataUnit;         // unit 10: the spectra file
constexpr int kSpectrumDepth = 5;        // years of a smaller depth stay out of the spectra
constexpr int kFewestSpectrumYears = 9;  // fewer give fewer than 3 lags
constexpr float kLowFrequency = 0.1f;    // cycles per year: periods of 10 years and more
// Written in place of a standard error where the sample depth is 0.
constexpr float kNoStandardError = -99.9f;

// Keys on the option saved for the run, not on the option currently chosen.
bool RawData(const ProgramRun& run) { return detrend::IsRawAverage(run.saved_NOPT); }

// The chronology's rows come from IYTAB entry NS + 1, the one after the NS series.
int Span(const ProgramRun& run) { return run.store.IYTAB.Span(run.store.NS + 1); }
int FirstYear(const ProgramRun& run) { return run.store.IYTAB.IFY(run.store.NS + 1); }

using files::kColumnTableSuffix;
using files::kDecadeTableSuffix;
using files::kSpectraSuffix;

// Opens `unit` for writing on the output stem of the run's data file and
// `suffix` (built in OUTNAM); a file that cannot be opened ends the run
// abnormally with a line naming it.
void OpenOutput(ProgramRun& run, int unit, const char* suffix) {
  // OUTNAM is overwritten on each call, so it names the file opened last.
  run.store.OUTNAM = files::OutputStem(run.store.DATFIL) + suffix;
  run.dialog.OpenOrStop(unit, run.store.OUTNAM);
}

// For example, spread 0.4 at depth 16 gives 0.4 / 4 = 0.1; depth 0 gives -99.9 instead of a
// division by zero.
float StandardError(float spread, int depth) {
  return depth > 0 ? spread / std::sqrt(static_cast<float>(depth)) : kNoStandardError;
}

}  // namespace

// For example, a file-name part "abcdefgh.txt" gives "abcdef" in a field of 8; a shorter part
// keeps all its characters.
std::string ChronologyId(std::string_view DATFIL) { return common::Fixed(files::FileNamePart(DATFIL).substr(0, 6), 8); }

void WriteColumnTable(ProgramRun& run) {
  common::RunStorage& s = run.store;
  // With a running RBAR window the row widens from 8 to 10 reals and the header gains two columns.
  const bool stabilised = run.options.IRBWIN >= 1;
  const std::string columns = RawData(run) ? "  Year  SSize  RawCrn  AdjCrn  RawSig  AdjSig  RawSee  AdjSee"
                                           : "  Year  SSize  StdCrn  SsfCrn  StdSig  SsfSig  StdSee  SsfSee";
  const std::string header = columns + (!stabilised ? "" : RawData(run) ? "  RawStb  AdjStb" : "  StdStb  SsfStb");

  OpenOutput(run, kChronologyUnit, kColumnTableSuffix);
  common::Unit& unit = *run.dialog.units().Get(kChronologyUnit);
  unit.WriteLine(header);
  const fmt::Format row = *fmt::Format::Parse(stabilised ? "(2i6,1x,10f8.3)" : "(2i6,1x,8f8.3)");
  // The rows are laid out in blocks by the worker pool's threads, a row
  // costing some microseconds of number formatting, and written in order.
  const int span = Span(run), first_year = FirstYear(run);
  // A negative span is clamped to no rows, and the block count below is then 0 too.
  std::vector<std::string> lines(static_cast<std::size_t>(std::max(span, 0)));
  constexpr int kBlock = 128;
  // For example, span 300 gives 3 blocks: rows 1-128, 129-256 and 257-300.
  const int blocks = (span + kBlock - 1) / kBlock;
  // Each block fills only its own entries of `lines` and has its own `values`, so the threads
  // share nothing they write.
  detrend::ParallelFor(&run.engine_state.pool, blocks, detrend::LanesFor(span, 512.0, blocks), [&](int block, unsigned) {
    std::array<fmt::WriteValue, 10> values{};
    // Rows count from 1; row k lands in lines[k - 1].
    for (int k = block * kBlock + 1; k <= std::min(span, (block + 1) * kBlock); ++k) {
      const int n = s.SSize[static_cast<std::size_t>(k)];
      values = {common::YearOfRow(k, first_year),
                n,
                s.STDCHR.get(k, 1),
                s.SSFCHR.get(k, 1),
                s.STDCHR.get(k, 2),
                s.SSFCHR.get(k, 2),
                StandardError(s.STDCHR.get(k, 2), n),
                StandardError(s.SSFCHR.get(k, 2), n),
                s.STBCHR.get(k, 1),
                s.STBCHR.get(k, 2)};
      // Without stabilisation the last two values, though filled, are left out by first(8).
      lines[static_cast<std::size_t>(k - 1)] =
          fmt::Write(row, std::span<const fmt::WriteValue>(values).first(stabilised ? 10 : 8));
    }
  });
  // Written in row order once the parallel loop returns, whatever order the blocks ran in.
  for (const std::string& line : lines) unit.WriteLine(line);
  run.dialog.CloseOrStop(kChronologyUnit);
}

void WriteDecadeChronologies(ProgramRun& run, std::span<const int> cumulative_units) {
  common::RunStorage& s = run.store;
  struct Chronology {
    const common::Block& block;
    int column;
    const char* label;
    const char* raw_label;
  };
  const std::array<Chronology, 4> chronologies = {Chronology{s.STDCHR, 1, "stdcrn", "rawcrn"},
                                                  Chronology{s.SSFCHR, 1, "ssfcrn", "adjcrn"},
                                                  Chronology{s.STBCHR, 1, "stdstb", "rawstb"},
                                                  Chronology{s.STBCHR, 2, "ssfstb", "adjstb"}};
  // The first two chronologies always; the stabilised pair only with a window, matching the order
  // of `cumulative_units`.
  const std::size_t count = run.options.IRBWIN > 0 ? 4 : 2;

  OpenOutput(run, kChronologyUnit, kDecadeTableSuffix);
  const std::string id = ChronologyId(s.DATFIL);
  const std::size_t span = static_cast<std::size_t>(Span(run));
  // SSize is indexed from 1, so entry 0 is skipped.
  const std::span<const int> depth = std::span<const int>(s.SSize).subspan(1, span);
  for (std::size_t c = 0; c < count; ++c) {
    const Chronology& crn = chronologies[c];
    const std::string label = RawData(run) ? crn.raw_label : crn.label;
    const std::span<const float> values = crn.block.column_view(crn.column).first(span);
    std::vector<int> units = {kChronologyUnit};
    // The interactive program passes no units; a batch unit is used only while it is open.
    if (c < cumulative_units.size() && run.dialog.units().IsOpen(cumulative_units[c])) {
      units.push_back(cumulative_units[c]);
    }
    // A chronology the layout cannot carry is left out of every file, title
    // lines and all, and named; the files are noted as lacking it.
    if (const std::optional<std::string> why = files::CrnUnwritable(label, FirstYear(run), values)) {
      run.dialog.Both("");
      run.dialog.Both(" " + *why);
      for (int u : units) run.dialog.units().NoteLeftOut(u, *why);
      continue;
    }
    for (int line = 2; line <= 3; ++line) {
      std::string& title = s.TITLE[static_cast<std::size_t>(line)];
      title = common::Fixed(title, 100);
      title.replace(82, 6, label);
    }
    for (int u : units) {
      common::Unit& unit = *run.dialog.units().Get(u);
      for (int line = 1; line <= 3; ++line) unit.WriteLine(common::Fixed(s.TITLE[static_cast<std::size_t>(line)], 100));
      // The result is ignored because CrnUnwritable already passed these values.
      static_cast<void>(files::WriteCrn(unit, id, FirstYear(run), values, depth, label));  // found writable above
    }
  }
  run.dialog.CloseOrStop(kChronologyUnit);
}

void WriteSpectra(ProgramRun& run, const common::Block& standard) {
  common::RunStorage& s = run.store;
  const bool stabilised = run.options.IRBWIN >= 1;
  std::array<std::vector<float>, 2> input;
  for (int k = 1; k <= Span(run); ++k) {
    // Years of low depth are skipped, so the gathered series can join years that are not adjacent.
    if (s.SSize[static_cast<std::size_t>(k)] < kSpectrumDepth) continue;
    input[0].push_back(stabilised ? s.STBCHR.get(k, 1) : standard.get(k, 1));
    input[1].push_back(stabilised ? s.STBCHR.get(k, 2) : s.SSFCHR.get(k, 1));
  }
  const int M = static_cast<int>(input[0].size());

  OpenOutput(run, kSpectraUnit, kSpectraSuffix);
  common::Unit& file = *run.dialog.units().Get(kSpectraUnit);
  const bool raw = RawData(run);
  file.WriteLine(raw ? " FREQUENCY   POWER_RAW_CRN   POWER_ADJ_CRN" : " FREQUENCY   POWER_STD_CRN   POWER_SSF_CRN");
  if (M < kFewestSpectrumYears) {
    run.dialog.Both("");
    run.dialog.Both(" No spectra: fewer than 9 years have a sample depth of 5 or more.");
    run.dialog.CloseOrStop(kSpectraUnit);
    return;
  }

  // For example, M = 9 gives 3 lags and 4 frequencies; M = 1000 gives 333 lags; M = 1200 gives 240
  // lags and 241 frequencies.
  const int m = M > 1000 ? M / 5 : M / 3;
  const int NF = m + 1;
  const std::size_t nf = static_cast<std::size_t>(NF);
  // Column 1 the frequencies, columns 2 and 3 the two spectra.
  std::vector<float> table(3 * nf);
  std::array<float, 8> stats{};
  std::vector<float> acov(static_cast<std::size_t>(m));
  int low = 0;
  for (std::size_t c = 0; c < 2; ++c) {
    // SERVEC is borrowed as the spectrum routine's input, the first M entries overwritten by each
    // chronology in turn.
    const std::span<float> x = std::span<float>(s.SERVEC).first(static_cast<std::size_t>(M));
    std::ranges::copy(input[c], x.begin());
    detrend::SpectrumOutputs out{};
    out.stats = stats;
    out.acov = acov;
    // Both passes write the same frequency column, since M and m are the same for each.
    out.freq = std::span<float>(table).first(nf);
    out.power = std::span<float>(table).subspan((c + 1) * nf, nf);
    detrend::spectr(x, detrend::SpectrumControl{0, M, 1, m, 0, 0}, detrend::SpectrumReal{1.0f, 0.0f}, out);
    // Recomputed on each pass; the value from the second pass is the one plotted.
    low = static_cast<int>(std::ranges::count_if(out.freq, [](float f) { return f <= kLowFrequency; }));
  }

  const plot::ColumnsView tab(table, NF);
  plot::PlotMemory& memory = run.engine_state.plots.pltspc;
  plot::pltspc(run.plots, memory, tab, 3, NF, raw ? "RAW Power Spectrum" : "STD Power Spectrum",
               raw ? "ADJ Power Spectrum" : "SSF Power Spectrum");
  // The plot is cut to the first `low` rows of the table.
  plot::pltspc(run.plots, memory, tab, 3, low, "RAW >10Yr Spectrum", raw ? "ADJ >10Yr Spectrum" : "SSF >10Yr Spectrum");

  // One row per frequency: the frequency, then the two powers.
  const fmt::Format row = *fmt::Format::Parse("(f9.5,f14.5,f16.5)");
  for (std::size_t k = 0; k < nf; ++k) {
    const std::array<fmt::WriteValue, 3> values = {table[k], table[nf + k], table[2 * nf + k]};
    file.WriteLine(fmt::Write(row, values));
  }
  run.dialog.CloseOrStop(kSpectraUnit);
}

}  // namespace drivers
