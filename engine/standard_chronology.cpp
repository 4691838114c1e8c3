// The standard mean chronology, its level adjustments, its running RBAR and
// variance stabilisation, and the spline-stabilisation dialogue the final
// signal-free chronology shares.
#include <algorithm>
#include <cstdlib>

#include "common/fortran_format.h"
#include "common/limits.h"
#include "common/text.h"
#include "detrend/order_stats.h"
#include "detrend/varstab.h"
#include "engine/chronology_means.h"
#include "engine/chronology_plots.h"
#include "engine/engine_call.h"
#include "engine/fit_messages.h"
#include "engine/intermediate_files.h"
#include "files/character_helpers.h"
#include "plot/plots.h"

namespace engine::detail {

namespace fmt = common::fmt;

namespace {

// Leading years of the chronology whose depth is exactly 1, and below 6.
void CountLeadingYears(EngineCall& call) {
  EngineState& st = call.state;
  const std::span<const int> depth = call.Depth();
  st.NLEAD1 = 0;
  while (st.NLEAD1 < call.NYRS && depth[static_cast<std::size_t>(st.NLEAD1)] == 1) ++st.NLEAD1;
  // With depths 1,1,3,5,7,…, NLEAD1 is 2 and NLEAD6 is 4; NLEAD6 stays 4 only if at least 20 years
  // follow it.
  st.NLEAD6 = 0;
  while (st.NLEAD6 < call.NYRS && depth[static_cast<std::size_t>(st.NLEAD6)] < 6) ++st.NLEAD6;
  // Fewer than 20 years after the thin start: only the lone years count.
  if (call.NYRS - st.NLEAD6 < 20) st.NLEAD6 = st.NLEAD1;
}

// The series that stands alone at the start gets the mean of its rings
// after the lone years (all its rings when it has no more).
void LeadingSeriesMean(EngineCall& call) {
  EngineState& st = call.state;
  // Without lone leading years, nothing is set here and LEADSR keeps whatever value it held
  // before.
  if (st.NLEAD1 < 1) return;
  for (int i = 1; i <= call.NS; ++i) {
    // Every series starting in the chronology's first year gets its own mean, and when several do,
    // LEADSR ends as the last of them.
    if (call.store.IYTAB.IFY(i) != call.fy) continue;
    st.LEADSR = i;
    const std::span<const float> x = call.store.SERMAT.column_view(i).first(static_cast<std::size_t>(call.Length(i)));
    st.SERMNS[static_cast<std::size_t>(i)] = MeanFrom(x, st.NLEAD1 + 1);
  }
}

// "Happy with this spline stabilization?": true for Y, y or blank, false
// for N or n; any other answer ("/" too) brings the reminder and the
// question again.
bool Happy(EngineCall& call, bool standard) {
  common::Dialog& d = call.dialog;
  for (;;) {
    d.Screen("");
    // Only the first character of the answer is tested.
    const char c = d.AskTyped("Happy with this spline stabilization? <Y>/N", 1, common::Slash::kAnswer).first();
    if (c == 'N' || c == 'n') return false;
    if (c == 'Y' || c == 'y' || c == ' ') return true;
    d.Screen("");
    // The two reminders differ only in the case of "No"; the standard pass in batch mode gets the
    // capital.
    d.Screen(standard && call.batch() ? " Y or <RET> for Yes or N for No, okay?"
                                      : " Y or <RET> for Yes or N for no, okay?");
  }
}

// The additional-stabilisation menu, until 0, 1, 10 to 6001, or -6001 to
// -10 is typed (blank: 0).
int AskAdditionalStabilisation(common::Dialog& d) {
  for (;;) {
    d.Screen("");
    d.Screen(" Additional spline variance stabilization?");
    d.Screen(common::PadTo(" No additional spline stabilization", 39) + "<0>");
    d.Screen(common::PadTo(" Age-dependent spline stabilization", 39) + " 1");
    d.Screen(common::PadTo(" Smoothing spline (percent N cutoff)", 39) + "<-9");
    d.Prompt(common::PadTo("Smoothing spline (fixed Yrs cutoff)", 38) + ">+9");
    const common::TypedAnswer answer = d.ReadTyped(10);
    // A blank answer counts as 0. The text is converted first and then checked against the
    // stabilisation codes, and each failure is named with its own message.
    const std::string typed = answer.blank ? "0" : answer.whole;
    const std::optional<int> code = files::ConvertAnswer(typed);
    if (!code) {
      d.NotTaken(typed, common::kOneWholeNumber);
    } else if (!common::IsStabilisationCode(*code)) {
      d.NotTaken(typed, common::kStabilisationCodes);
    } else {
      return *code;
    }
  }
}

void ReportStabilisationChange(common::Dialog& d, int ISTAB) {
  const std::string stars(55, '*');
  d.Report("");
  d.Report(stars);
  d.Report("");
  // Five columns hold every valid code, down to -6001.
  d.Report(fmt::Print("(a,i5)", "DEFAULT SPLINE VARIANCE STABILIZATION CHANGED TO: ", ISTAB));
  d.Report("");
  d.Report(stars);
}

}  // namespace

void SplineStabilisation(EngineCall& call, const StabilisationTexts& texts) {
  common::RunStorage& s = call.store;
  EngineState& st = call.state;
  common::Dialog& d = call.dialog;
  int& ISTAB = call.options.ISTAB;
  // chron is column texts.column of STBCHR. The in and out buffers live in the state, and spread
  // uses CRVVEC's year rows.
  const std::span<float> chron = call.Years(s.STBCHR, texts.column);
  const std::span<float> in = call.Years(st.stab_in), out = call.Years(st.stab_out), spread = call.Years(s.CRVVEC);
  // A level line at 1.0 serves as the reference curve in every plot drawn here.
  const std::vector<float> one = Level(call.NYRS, 1.0f);
  // The loop repeats with a new ISTAB until a result is accepted or code 0 is chosen.
  for (;;) {
    // Both buffers restart from chron each round, so a rejected stabilisation leaves chron as it
    // was.
    std::ranges::copy(chron, in.begin());
    std::ranges::copy(chron, out.begin());
    // ISTAB 1 selects the age-dependent spline. Any other non-zero code is handed to varstb as a
    // cutoff through ISTFVC[0], after every year's entry is filled with it.
    if (ISTAB == 1) {
      ShowSplineMessages(call, detrend::varsta(in, spread, out, call.Depth(), st.varstab).spline,
                         detrend::SplineRoutine::kSplage);
      if (texts.standard) {
        d.Report("");
        d.Report("DEFAULT AGE-DEPENDENT SPLINE VARIANCE STABILIZATION APPLIED");
      }
    } else if (ISTAB != 0) {
      std::ranges::fill(call.Years(s.ISTFVC), ISTAB);
      ShowSplineMessages(call, detrend::varstb(in, spread, out, call.Depth(), s.ISTFVC[0], st.varstab).spline,
                         detrend::SplineRoutine::kSplinp);
      if (texts.standard && call.batch()) {
        d.Report("");
        d.Report("DEFAULT AGE-DEPENDENT SPLINE VARIANCE STABILIZATION APPLIED");
      } else if (texts.standard) {
        // (four columns hold every code but a percentage of -1000 or below)
        d.Report(fmt::Print(ISTAB >= -999 ? "(a,i4)" : "(a,i5)", "FIXED FILTER SPLINE VARIANCE STABILIZATION APPLIED: ",
                            ISTAB));
      }
    }
    // The spline plot is drawn whenever the signal-free pass stabilises, but in the standard pass
    // only on the first engine call.
    if (ISTAB != 0 && (call.first || !texts.standard)) {
      // Codes of magnitude 10 or more put the cutoff into the legend; for example, 300 gives
      // "Spline in Yrs:" with 300 placed at column 16, and 1 gives the age-dependent text.
      const std::string leg2 =
          std::abs(ISTAB) >= 10 ? WithNumberAt("Spline in Yrs:", 16, "(i5)", ISTAB) : "Age-Dependent Spline";
      ChronologyPlot(call, in, spread, "Indices", texts.spline_title, one, "  Absolute Differences", leg2);
    }
    // in goes back to the original so the comparison sets it against the stabilised out. out is
    // recentred on its mean after the lone leading years.
    std::ranges::copy(chron, in.begin());
    Recentre(out, MeanFrom(out, st.NLEAD1 + 1));
    // Retries of the standard pass keep the running-RBAR values.
    if ((texts.standard && !call.first) || ISTAB == 0) return;

    ChronologyPlot(call, in, out, "Indices", texts.compare_title, one, texts.compare_leg1, texts.compare_leg2);
    // Accepting copies out into chron. Rejecting asks for a new code; code 0 then returns on the
    // next round, right after the copies.
    if (Happy(call, texts.standard)) {
      std::ranges::copy(out, chron.begin());
      return;
    }
    ISTAB = AskAdditionalStabilisation(d);
    // Only the standard pass reports the changed default.
    if (texts.standard) ReportStabilisationChange(d, ISTAB);
  }
}

void StandardChronology(EngineCall& call) {
  common::RunStorage& s = call.store;
  EngineState& st = call.state;
  const common::RunOptions& o = call.options;
  const std::span<float> crn = call.Years(s.STDCHR, 1), spr = call.Years(s.STDCHR, 2);
  MeanChronology(call, s.IDXMAT, crn, spr, static_cast<int>(o.MEANMD));
  // Only the first call keeps a copy of the unadjusted chronology in ORGCHR.
  if (call.first) {
    std::ranges::copy(crn, call.Years(s.ORGCHR, 1).begin());
    std::ranges::copy(spr, call.Years(s.ORGCHR, 2).begin());
  }
  if (o.MEANMD == common::MeanMethod::kBiweight) {
    // ITER is reset to 0 so the biweight legend names the standard pass rather than an iteration.
    s.ITER = 0;
    if (call.first && !call.batch()) {
      plot::pltits(call.plots, st.plots.pltits, st.BWTMAT, Level(call.NYRS, 1.0f), call.NYRS, 4, call.fy, "Years",
                   "Biweights", call.raw() ? "Biweights For Raw Data Chronology" : "Biweights For Standard Chronology",
                   BiweightLegend(s.ITER), "", 0);
    }
  }

  // CHRMN0 is fixed on the first call and reused on retries, so every call shifts by the same
  // mean, and results below 0 are clamped to 0. For example, with a mean of 0.9, the value 0.95
  // becomes 1.05.
  if (call.first) st.CHRMN0 = detrend::meansd(crn).xm;
  for (int k = 1; k <= call.NYRS; ++k) {
    float& c = crn[static_cast<std::size_t>(k - 1)];
    c = std::max(c - st.CHRMN0 + 1.0f, 0.0f);
    // RBRV1 column 1 receives the shifted chronology and RBRV3 column 1 each year's sample size,
    // both for the running RBAR.
    s.RBRV1.at(k, 1) = c;
    s.RBRV3.at(k, 1) = static_cast<float>(s.SSize[static_cast<std::size_t>(k)]);
  }
  CountLeadingYears(call);
  if (call.first) {
    // On the first call, NMEAN and the recentred copies in STDORG and RCSVEC column 1 are taken
    // after the lone leading years.
    st.NMEAN = call.NYRS - st.NLEAD1;
    const float m = MeanFrom(crn, st.NLEAD1 + 1);
    for (float& c : crn) c = c - m + 1.0f;
    std::ranges::copy(crn, st.STDORG.begin());
    std::ranges::copy(crn, call.Years(s.RCSVEC, 1).begin());
  }
  LeadingSeriesMean(call);

  // The mean is taken once before the loop, so with MADJ 'y' every year shifts by the same amount.
  // Each value is then clamped at 0 and copied into SSFCHR column 1.
  const float m = MeanFrom(crn, st.NLEAD1 + 1);
  const std::span<float> ssf = call.Years(s.SSFCHR, 1);
  for (std::size_t k = 0; k < crn.size(); ++k) {
    float c = crn[k];
    if (o.MADJ == 'y') c = c - m + 1.0f;
    crn[k] = std::max(c, 0.0f);
    ssf[k] = crn[k];
  }
  std::ranges::copy(ssf, st.PRVCHR.begin());
  if (call.first) {
    ChronologyPlot(call, crn, crn, "Indices",
                   call.raw() ? "Original Non-Variance Stabilized Raw Data Indices"
                              : "Original Non-Variance Stabilized Standard Indices",
                   Level(call.NYRS, 1.0f), "", "");
  }
}

void StabiliseStandardChronology(EngineCall& call) {
  common::RunStorage& s = call.store;
  const bool raw = call.raw();
  if (call.first) {
    call.dialog.Screen("");
    call.dialog.Screen(raw ? " Perform raw data indices running rbar calculations"
                           : " Perform standard indices running rbar calculations");
  }
  // The RBAR table, raw or standard by suffix, is written on every call; only the message and
  // plots are limited to the first.
  RunningRbar(call, raw ? kRawRbarSuffix : kStdRbarSuffix);
  if (call.first) {
    RbarPlots(call,
              raw ? "Raw Data Indices Running Average Correlations" : "Standard Indices Running Average Correlations",
              " Constant Sample RBAR", "  Constant Sample EPS");
  }

  const std::span<float> crn = call.Years(s.STDCHR, 1), stb = call.Years(s.STBCHR, 1);
  // Column 3 of RBRV1 is copied into STBCHR column 1 as the RBAR-stabilised chronology.
  std::ranges::copy(call.Years(s.RBRV1, 3), stb.begin());
  const int from = call.state.NLEAD1 + 1;
  // Both means start after the lone leading years, and both are taken before either series is
  // recentred.
  const float m_crn = MeanFrom(crn, from), m_stb = MeanFrom(stb, from);
  Recentre(crn, m_crn);
  Recentre(stb, m_stb);
  if (call.first) {
    ChronologyPlot(call, crn, stb, "Indices",
                   raw ? "Original Vs. Running RBAR Stabilized Raw Data Indices"
                       : "Original Vs. Running RBAR Stabilized Standard Indices",
                   Level(call.NYRS, 1.0f), raw ? "Original RAW Chronology" : "Original STD Chronology",
                   raw ? "Stable RAW Chronology" : "Stable STD Chronology");
  }
  // Column 1 with standard set to true makes the shared dialogue report the defaults and stop
  // early on retries.
  SplineStabilisation(call, {1, true, "Spline Detrending of Running RBAR Stabilized Indices",
                             raw ? "RBAR Only Vs. Detrended RBAR Stabilized Raw Data Indices"
                                 : "RBAR Only Vs. Detrended RBAR Stabilized Standard Indices",
                             raw ? "RBAR Stablized RAW Crn" : "RBAR Stablized STD Crn",
                             raw ? "DETR Stablized RAW Crn" : "DETR Stablized STD Crn"});
}

void ConvergenceHeader(EngineCall& call) {
  // A raw-average option becomes the mean-line option before the iteration starts.
  if (detrend::IsRawAverage(call.options.NOPT)) call.options.NOPT = static_cast<int>(detrend::CurveOption::kMean);
  const std::string indent(36, ' ');
  call.dialog.Report("");
  call.dialog.Report(indent + "| -------- SIGNAL FREE CONVERGENCE STATISTICS ------- |");
  call.dialog.Report(indent + "UW MN ABSD     UW MD ABSD     WT MN ABSD     WT MD ABSD");
  // SFCMIN is filled with 9999 in every slot and ITER reset to 0 before any iteration runs.
  call.state.SFCMIN.fill(9999.0f);
  call.store.ITER = 0;
}

}  // namespace engine::detail
