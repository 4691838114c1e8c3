/*
 * Opens, heads and fills the engine's per-pass series files, and writes the running RBAR table.
 * Each file's name is call.base plus a suffix. That name is kept in store.OUTNAM before the dialog
 * opens the file, and each file is headed by TITLE[1] fixed to 100 characters. Series go out one
 * at a time through WriteSeries, or in chunks through WriteSeriesRecords, which formats in the
 * worker pool but writes on the calling thread in order. Either way, a series the decade layout
 * cannot hold is noted against its unit, so that ShowIncompleteFiles can later name the files that
 * lack a series.
 */
#include "engine/intermediate_files.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "detrend/parallel.h"
#include "detrend/running_rbar.h"
#include "engine/stats_report.h"
#include "files/decade.h"

namespace engine::detail {

void OpenIntermediateFiles(EngineCall& call, std::string_view pass, bool with_indices) {
  // The index unit is skipped when with_indices is false, so only the series and curve files are
  // opened and headed.
  for (int unit : {kSeriesUnit, kCurveUnit, kIndexUnit}) {
    if (unit == kIndexUnit && !with_indices) continue;
    OpenOutput(call, unit, IntermediateSuffix(pass, unit, call.options.RESID, call.options.PTRFLG));
    WriteTitle(call, unit);
  }
}

void OpenOutput(EngineCall& call, int unit, std::string_view suffix) {
  // OUTNAM holds only the latest name, so each OpenOutput overwrites the one before it.
  call.store.OUTNAM = call.base + std::string(suffix);
  call.dialog.OpenOrStop(unit, call.store.OUTNAM);
}

void WriteTitle(EngineCall& call, int unit) {
  call.dialog.units().WriteLine(unit, common::Fixed(call.store.TITLE[1], 100));
}

namespace {

// Notes series i as left out of the file open on `unit`, with the reason.
void NoteLeftOut(EngineCall& call, int unit, int i, std::span<const float> values) {
  const std::string& id = call.store.SERID[static_cast<std::size_t>(i)];
  // The reason comes from RwlUnwritable; when it gives no value, the note is still made, with an
  // empty reason.
  call.dialog.units().NoteLeftOut(unit, files::RwlUnwritable(id, call.store.IYTAB.IFY(i), values).value_or(""));
}

}  // namespace

void WriteSeries(EngineCall& call, int unit, int i, std::span<const float> values, std::string_view label) {
  common::Unit& file = *call.dialog.units().Get(unit);
  const std::string& id = call.store.SERID[static_cast<std::size_t>(i)];
  // The record goes straight to the open unit; the series is noted only when WriteRwl reports that
  // it could not be written.
  if (!files::WriteRwl(file, id, call.store.IYTAB.IFY(i), values, label)) NoteLeftOut(call, unit, i, values);
}

void WriteSeriesRecords(EngineCall& call, int count, const std::function<SeriesRecord(int)>& record) {
  constexpr int kChunk = 256;  // a few hundred kilobytes of records at a time
  // The buffers hold one chunk, at most 256 entries, and every chunk reuses them; for example,
  // count 600 runs chunks of 256, 256 and 88.
  std::vector<std::string> text(static_cast<std::size_t>(std::min(count, kChunk)));
  std::vector<char> written(text.size());
  for (int first = 0; first < count; first += kChunk) {
    const int n = std::min(kChunk, count - first);
    double values = 0.0;
    // The chunk's total value count guides LanesFor in choosing the number of threads. record(k)
    // is called here, in a worker and again when writing, so it must give the same record for a
    // given k each time.
    for (int k = first; k < first + n; ++k) values += static_cast<double>(record(k).values.size());
    // Each worker writes only its own text and flag slot, c, so no two threads share an element
    // and no file is touched from a worker.
    detrend::ParallelFor(&call.state.pool, n, detrend::LanesFor(values, 2e4, n), [&](int c, unsigned) {
      const SeriesRecord r = record(first + c);
      std::ostringstream out;
      written[static_cast<std::size_t>(c)] =
          files::WriteRwl(out, call.store.SERID[static_cast<std::size_t>(r.series)], call.store.IYTAB.IFY(r.series),
                          r.values, r.label);
      text[static_cast<std::size_t>(c)] = std::move(out).str();
    });
    // Writing happens on this thread in ascending k, so each file's record order does not depend
    // on how the threads were scheduled.
    for (int c = 0; c < n; ++c) {
      const SeriesRecord r = record(first + c);
      if (!written[static_cast<std::size_t>(c)]) NoteLeftOut(call, r.unit, r.series, r.values);
      common::Unit& unit = *call.dialog.units().Get(r.unit);
      const std::string_view records = text[static_cast<std::size_t>(c)];
      // The buffered text is split at newlines and written line by line; "ab\ncd\n" (size 6) gives
      // "ab" and "cd", then at reaches 6 and the loop ends.
      for (std::size_t at = 0; at < records.size();) {
        const std::size_t end = std::min(records.find('\n', at), records.size());
        unit.WriteLine(records.substr(at, end - at));
        at = end + 1;
      }
    }
  }
}

void ShowIncompleteFiles(EngineCall& call, std::string_view pass) {
  for (int unit : {kSeriesUnit, kCurveUnit, kIndexUnit}) {
    // All three names are checked, including the index file that OpenIntermediateFiles skips
    // without indices.
    call.dialog.ShowIfIncomplete(call.base + IntermediateSuffix(pass, unit, call.options.RESID, call.options.PTRFLG));
  }
}

void RunningRbar(EngineCall& call, std::string_view suffix) {
  common::RunStorage& s = call.store;
  OpenOutput(call, kRbarUnit, suffix);
  const int window = call.options.IRBWIN;
  const detrend::RunrbrResult r =
      detrend::runrbr(s.IDXMAT, s.RBRV1, s.IYTAB, call.NS, s.RBRV2, s.RBRV3, window, window - 1, &call.state.pool);
  // Messages appear only on the first try (KRETRY 0), so restarts do not repeat them; the table is
  // written on every call.
  if (call.restart.KRETRY == 0) ShowRunrbrMessages(call.dialog, r);
  WriteRunrbrTable(*call.dialog.units().Get(kRbarUnit), s.RBRV3, call.fy, call.NYRS, r.nwin, &call.state.pool);
  call.dialog.CloseOrStop(kRbarUnit);
}

}  // namespace engine::detail
