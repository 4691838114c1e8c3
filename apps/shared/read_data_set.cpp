#include "apps/shared/read_data_set.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "apps/shared/data_set_summary.h"
#include "common/text.h"
#include "common/units.h"
#include "files/character_helpers.h"
#include "files/input_menu.h"

namespace drivers {

int ReadBlock(ProgramRun& run) {
  common::Dialog& dialog = run.dialog;
  common::RunStorage& store = run.store;
  // The matrices start empty and grow as the series are read.
  for (common::SeriesMatrix* m : {&store.SERMAT, &store.IDXMAT}) {
    m->Fill(common::kMissing);
    m->SetRows(0);
  }
  int RDFAIL = 0;
  const std::string name(common::TrimRight(store.DATFIL));
  // A name holding a control character names no file of its own (a NUL
  // would cut it short): it is not opened.
  if (files::HasControlCharacter(name) || !dialog.units().Open(common::kDataUnit, name, common::Units::Mode::kRead)) {
    std::string why =
        files::HasControlCharacter(name) ? "its name holds a control character" : common::WhyUnreadable(name);
    if (why.empty()) why = "it could not be read";
    dialog.Screen("");
    if (run.variant() == common::ProgramVariant::kBatch) {
      // A listed file that went missing after the list was checked.
      dialog.Screen(" WTF! Error opening data file: " + common::FieldOrWhole(store.DATFIL, 50));
      dialog.Screen(" The data file " + common::ShowControlCharacters(name) + " cannot be opened: " + why + ".");
      dialog.Screen("");
      dialog.Report("");
      dialog.Both(" Reading the data set ", common::Verbatim{name}, " failed: it is not processed.");
      // The cumulative files are closed checked, so a record they lose on
      // closing is named rather than lost unseen.
      for (int unit : {common::kStdCrnsUnit, common::kSsfCrnsUnit, common::kStdStbCrnsUnit, common::kSsfStbCrnsUnit}) {
        dialog.CloseOrStop(unit);
      }
      dialog.AbnormalEnd();
    }
    dialog.Screen(" The data file " + common::ShowControlCharacters(name) + " cannot be opened: " + why + ".");
    store.NS = 0;
    files::FillWholeSetRow(store.IYTAB, store.NS);
    return files::kMenuFailed;
  }
  files::inmenu(dialog, store.SERMAT, store.IYTAB, store.SERID, common::kDataUnit, store.NS, store.TITLE, RDFAIL,
                run.variant());
  common::SizeToDataSet(store);
  // The series as the file holds them, before any is left out.
  store.NS_read = std::max(store.NS, 0);
  std::iota(store.number_as_read.begin(), store.number_as_read.end(), 0);
  for (int i = 1; i <= store.NS_read; ++i) store.first_year_as_read[static_cast<std::size_t>(i)] = store.IYTAB.IFY(i);
  return RDFAIL;
}

DataSetOutcome ReadAndCheckDataSet(ProgramRun& run) {
  common::Dialog& dialog = run.dialog;
  common::RunStorage& store = run.store;
  const int RDFAIL = ReadBlock(run);
  const bool batch = run.variant() == common::ProgramVariant::kBatch;
  // The batch program cannot ask again: "Q" at the menu ends its run, and so
  // does a data set that was not read whole, after the reader's message.
  // What a failed read delivered is never processed.
  if (batch && RDFAIL == files::kMenuQuit) dialog.AbnormalEnd();
  if (batch && (RDFAIL != 0 || store.NS < 1)) {
    dialog.Screen("");
    dialog.Report("");
    dialog.Both(" Reading the data set ", common::Verbatim{std::string(common::TrimRight(store.DATFIL))},
                " failed: it is not processed.");
    dialog.AbnormalEnd();
  }
  if (batch) {
    dialog.Report("");
    dialog.Report("DATA TITLE: " + store.TITLE[1]);
  }

  MissingValueTest(dialog, store.SERMAT, store.IYTAB, store.SERID, store.NS);
  dialog.units().Close(common::kDataUnit);

  if (RDFAIL != 0 && !batch) {
    dialog.Screen("");
    // "/" ends the run as "Q" does: the data file was refused.
    const char answer = dialog.AskTyped("[T]ry again or [Q]uit the program now?", 1, common::Slash::kAnswer).first();
    if (answer == 'T' || answer == 't') return DataSetOutcome::kTryAgain;
    dialog.Screen("");
    dialog.Stop(common::ExitStatus::kAbnormal, " Program Terminating");
  }

  SeriesSummary(dialog, store.IYTAB, store.NS);
  return DataSetOutcome::kReady;
}

}  // namespace drivers
