// The regional-curve dialogue: the initial regional curve and its fit, the
// negative-curve warning, the redo and truncation questions and the
// many-rings plotting switch.
#include <vector>

#include "common/limits.h"
#include "detrend/common_interval.h"
#include "engine/engine_call.h"
#include "engine/fit_messages.h"
#include "engine/stats_report.h"
#include "plot/plots.h"

namespace engine::detail {

namespace {

bool IsFalse(char c) { return c == ' ' || c == 'F' || c == 'f'; }

// A "[T]rue or <[F]>alse" question: true unless blank, "F" or "f" ("/" is
// an answer like any other: true).
bool AskTrue(common::Dialog& d, std::string_view text) {
  d.Screen("");
  // Only the first typed character decides the answer.
  return !IsFalse(d.AskTyped(text, 1, common::Slash::kAnswer).first());
}

// The warning appears at most once per fit. The first non-missing value at or below zero within
// ages RCOFF+1..RCLEN shows it and returns; missing values are skipped.
void WarnIfNegative(EngineCall& call) {
  const EngineState& st = call.state;
  for (int a = st.RCOFF + 1; a <= st.RCLEN; ++a) {
    const float v = call.store.CRVVEC[static_cast<std::size_t>(a - 1)];
    if (v == common::kMissing || v > 0.0f) continue;
    common::Dialog& d = call.dialog;
    d.Screen("");
    d.Screen("   **************** WARNING ****************");
    d.Screen("       Regional Curve goes south (negative) ");
    d.Screen("    Suggest choosing another RCS configuration.");
    d.Screen("");
    d.Screen("   **************** WARNING ****************");
    d.WaitReturn("                   Hit RETURN to Continue");
    return;
  }
}

// The truncation year, asked until it is a whole number from 0 to the
// curve's length.
int AskTruncation(EngineCall& call) {
  common::Dialog& d = call.dialog;
  // The upper bound is the curve's length past its offset; for example, RCLEN 250 and RCOFF 10
  // accept 0 to 240.
  const int m = call.state.RCLEN - call.state.RCOFF;
  for (;;) {
    d.Screen("");
    d.Screen("");
    d.Screen("   Enter Biological Year beyond which not to use");
    d.Prompt("  in the estimation of the Regional model");
    const std::optional<int> year = d.ReadFreeInt();
    // An entry that is not a whole number asks again without a message; a number out of range is
    // named as not taken.
    if (!year) continue;
    if (*year >= 0 && *year <= m) return *year;
    d.NotTaken(std::to_string(*year), "a biological year of 0 to " + std::to_string(m));
  }
}

void ShowCommonInterval(EngineCall& call) {
  const common::RunStorage& s = call.store;
  std::vector<int> first, length;
  for (int i = 1; i <= call.NS; ++i) {
    first.push_back(s.IYTAB.IFY(i));
    length.push_back(call.Length(i));
  }
  const int limit = detrend::CommintMax(call.variant());
  // The identifiers start at SERID[1], so they line up with series 1..NS in first and length.
  const std::span<const std::string> ids =
      std::span<const std::string>(s.SERID).subspan(1, static_cast<std::size_t>(call.NS));
  ShowCommint(call.dialog, detrend::Commint(limit, first, ids, length), limit);
}

}  // namespace

int FitRegionalCurve(EngineCall& call, const common::SeriesMatrix& values) {
  common::RunStorage& s = call.store;
  common::RunOptions& o = call.options;
  EngineState& st = call.state;
  const detrend::RegcrvResult r =
      detrend::regcrv(values, call.NS, st.RC, s.CRVVEC, s.IYTAB, s.IPITH, common::kMissing, st.CRVPAR, o.NOPT, o.ALPHA,
                      o.RCSWIN, o.PITHFL, st.RCTRNC, o.SPLSTF, st.regcrv);
  ShowDetrndMessages(call, r.fit);
  // RCOFF is stored in the state while RCLEN is returned, so each caller decides where the length
  // goes: RCLEN in the dialogue, RCLENI in the iteration.
  st.RCOFF = r.RCOFF;
  return r.RCLEN;
}

bool RegionalCurveDialogue(EngineCall& call) {
  EngineState& st = call.state;
  common::Dialog& d = call.dialog;
  // The first fit of the dialogue uses no truncation. Each refit after the truncation question
  // uses the year just asked for.
  st.RCTRNC = 0;
  for (;;) {
    st.RCLEN = FitRegionalCurve(call, call.store.SERMAT);
    plot::pltrcb(call.plots, st.plots.pltrcb, st.RC, call.store.CRVVEC, 1, st.RCLEN, common::kMissing,
                 "Initial RC and MVF fit", st.RCOFF);
    // The initial curve and its fit fill slot 1 of the store over ages 1..RCLEN. NRCSAV restarts
    // at 1, so the iterations' curves follow it.
    for (int a = 1; a <= st.RCLEN; ++a) {
      st.RcStore(a, 1, 1) = st.RC[static_cast<std::size_t>(a - 1)];
      st.RcStore(a, 2, 1) = call.store.CRVVEC[static_cast<std::size_t>(a - 1)];
    }
    st.NRCSAV = 1;
    WarnIfNegative(call);

    // A redo sets RCSRDO and returns false before the plotting question is asked, so PLTLOT is not
    // set on that path.
    if (AskTrue(d, "Different RCS detrending? [T]rue or <[F]>alse")) {
      call.restart.RCSRDO = 1;
      return false;
    }
    call.restart.RCSRDO = 0;
    // Declining truncation ends the loop. Otherwise the common interval is shown, a year is asked
    // for and the curve is fitted again.
    if (!AskTrue(d, "Truncate Regional Curve?  [T]rue or <[F]>alse")) break;
    ShowCommonInterval(call);
    st.RCTRNC = AskTruncation(call);
  }
  // PLTLOT is 1 or 0, and the iteration tests it to decide whether to draw the per-series plots.
  st.PLTLOT = AskTrue(d, "Plot lots of tree rings?  [T]rue or <[F]>alse") ? 1 : 0;
  return true;
}

}  // namespace engine::detail
