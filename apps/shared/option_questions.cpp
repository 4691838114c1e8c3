/*
 * Asks the numeric and menu questions of the curve-fit and chronology option dialogue and writes
 * their report lines. AskNumber repeats a question until ReadNumericAnswer converts the whole
 * answer, and a blank answer stands for the question's default. AskAccepted goes on asking until a
 * test accepts the value, naming each refused number before the question comes again. CodeLine and
 * CodePrompt line each menu code up at a fixed column. The regional-curve menu reads free-form
 * answers instead and returns false on "x" so that its caller can start the dialogue over.
 */
#include "apps/shared/option_questions.h"

#include <cstdio>
#include <string>

#include "common/fortran_format.h"
#include "common/freeform.h"
#include "common/limits.h"
#include "common/text.h"
#include "detrend/crvfit.h"
#include "detrend/regcrv.h"
#include "files/character_helpers.h"

namespace drivers {

using common::Dialog;

namespace {

// The length handed to ReadTyped for menu and number answers; the whole text typed is still what
// gets converted or compared.
constexpr std::size_t kAnswerLength = 10;

// " text" with `code` starting at `column`.
std::string CodeLine(std::string_view text, std::string_view code, std::size_t column) {
  // In the curve-fit menu two-character codes start at 45 and one-character codes at 46, so the
  // last digit of every code, "<8>" included, lands in the same column.
  return common::PadTo(std::string(" ") + std::string(text), column) + std::string(code);
}

// The prompt text of a last menu line whose code stands at `column`
// (the prompt adds the leading blank).
std::string CodePrompt(std::string_view text, std::string_view code, std::size_t column) {
  // One column less because Prompt adds the leading blank that CodeLine writes itself, so the
  // prompt's code lines up with the screen lines above it.
  return common::PadTo(text, column - 1) + std::string(code);
}

using common::fmt::I;

// Shows the question (`show`, its last line the prompt) and reads a numeric
// answer until it converts.
template <typename Show>
int AskNumber(Dialog& dialog, std::string_view default_answer, Show show) {
  for (;;) {
    show();
    // An answer that does not convert has already been named by ReadNumericAnswer, so the question
    // is just shown again.
    if (std::optional<int> value = ReadNumericAnswer(dialog, default_answer)) return *value;
  }
}

// As AskNumber, until `accepted` takes the number; a number refused is
// named with what the question `takes` before the question comes again.
template <typename Show, typename Accepted>
int AskAccepted(Dialog& dialog, std::string_view default_answer, std::string_view takes, Show show,
                Accepted accepted) {
  for (;;) {
    const int value = AskNumber(dialog, default_answer, show);
    if (accepted(value)) return value;
    // The refusal names the converted number, not the text typed.
    dialog.NotTaken(std::to_string(value), takes);
  }
}

// A spline stiffness: asked until it is 1 (a spline needs at least one
// year of stiffness) to 6001 years.
template <typename Show>
int AskStiffness(Dialog& dialog, std::string_view default_answer, Show show) {
  return AskAccepted(dialog, default_answer, "a stiffness of 1 to 6001 years", show,
                     [](int stiffness) { return stiffness >= 1 && stiffness <= common::kMaxTypedLength; });
}

// Each line gets one leading blank; the prompt's blank comes from Prompt.
void ShowLines(Dialog& dialog, std::initializer_list<std::string_view> lines, std::string_view prompt) {
  dialog.Screen("");
  for (std::string_view line : lines) dialog.Screen(" " + std::string(line));
  dialog.Prompt(prompt);
}

void ShowAlphaQuestion(Dialog& dialog) {
  ShowLines(dialog,
            {"Enter the Friedman tweeter (alpha) 0-9", "An alpha=7 is suggested to begin with.",
             "It imparts moderate flexibility to the", "super smoother. Alpha=9 is the stiffest",
             "and alpha=0 is the most flexible curve."},
            "Enter your value, hit <RET> for 7");
}

// The general curve-fit menu, its last line the prompt.
void ShowCurveFitMenu(Dialog& dialog) {
  dialog.Screen("");
  dialog.Screen(" General Curve fit options:");
  dialog.Screen("");
  dialog.Screen(" Spline percent N filter (variable)  .le.  -10");
  dialog.Screen(CodeLine("Friedman variable span smoother", "-5", 45));
  dialog.Screen(CodeLine("Regional Curve Standardization (RCS)", "-2", 45));
  dialog.Screen(CodeLine("Raw data average, followed by Opt 6", "0", 46));
  dialog.Screen(CodeLine("Neg Expon/linear any slope", "1", 46));
  dialog.Screen(CodeLine("Neg Expon/linear neg slope", "2", 46));
  dialog.Screen(CodeLine("Linear regression any slope", "3", 46));
  dialog.Screen(CodeLine("Linear regression neg slope", "4", 46));
  dialog.Screen(CodeLine("Horizontal line through mean", "6", 46));
  dialog.Screen(CodeLine("Age-dependent spline smoothing", "<8>", 45));
  dialog.Screen(CodeLine("Median segment length spline", "9", 46));
  dialog.Screen(CodeLine("Spline filter in years (fixed .ge. 10)", "10", 45));
  // The default named here matches the "8" that AskCurveFitOption gives for a blank answer.
  dialog.Prompt("Opt <8> is default, hit <RET> for it");
}

// The codes of the general menu that reach a curve: those crvfit fits (a
// spline of at most 6001 years or percent), the raw-data average (fitted as
// the mean), the regional curve and the median segment length spline.
bool GeneralMenuServes(int code) {
  // Codes beyond the typed-length limit are refused before any model check, so no spline longer
  // than that limit in years or percent is taken.
  if (!common::WithinTypedLength(code)) return false;
  return detrend::CrvfitHasModel(code) || code == static_cast<int>(detrend::CurveOption::kRawAverage) ||
         code == static_cast<int>(detrend::CurveOption::kRegionalCurve) ||
         code == static_cast<int>(detrend::CurveOption::kMedianLengthSpline);
}

// The two halves of one regional-curve menu line, joined when shown.
struct RcsItem {
  std::string_view first;
  std::string_view second;
};

// A lowess or median window typed for the regional curve: 3 to 6001 (odd
// for the median), or a percentage -100 to -1.
bool RcsWindowAccepted(int window, bool odd_only) {
  // E.g. -50 passes as 50 percent; 5 passes for either smoother; 4 passes for lowess but not for
  // the median; -101, 0, 1 and 2 are refused.
  if (window >= -100 && window <= -1) return true;
  return window >= 3 && window <= common::kMaxTypedLength && (!odd_only || window % 2 != 0);
}

}  // namespace

std::optional<int> ReadNumericAnswer(Dialog& dialog, std::string_view default_answer) {
  const common::TypedAnswer answer = dialog.ReadTyped(kAnswerLength);
  // The whole answer is converted, however long: one cut to its first
  // characters would be another number.
  const std::string typed = answer.blank ? std::string(default_answer) : answer.whole;
  const std::optional<int> value = files::ConvertAnswer(typed);
  // A failed conversion is named here; the caller decides whether to ask again.
  if (!value) dialog.NotTaken(typed, common::kOneWholeNumber);
  return value;
}

int AskCurveFitOption(Dialog& dialog) {
  // A blank answer gives 8, the age-dependent spline.
  return AskAccepted(dialog, "8", "a code of the menu: -6001 to -10, -5, -2, 0 to 4, 6, 8, 9 or 10 to 6001",
                     [&dialog] { ShowCurveFitMenu(dialog); }, GeneralMenuServes);
}

int AskFriedmanAlpha(Dialog& dialog) {
  for (;;) {
    const int alpha = AskNumber(dialog, "7", [&dialog] { ShowAlphaQuestion(dialog); });
    // The range is checked here rather than through AskAccepted, so a refusal prints its own line
    // instead of NotTaken's.
    if (alpha >= 0 && alpha <= 9) return alpha;
    dialog.Screen("");
    dialog.Screen(" Friedman tweeter not in admissible range");
  }
}

int AskSplineStiffness(Dialog& dialog) {
  // A blank answer gives 50 years.
  return AskStiffness(dialog, "50", [&dialog] {
    ShowLines(dialog,
              {"For the age-dependent spline you must", "enter a starting spline stiffness. For",
               "detrending individual series, an initial", "value that appears work well is 50 yrs."},
              "Enter your value, hit <RET> for 50");
  });
}

int AskSplineEnd(Dialog& dialog) {
  auto show = [&dialog] {
    dialog.Screen("");
    for (std::string_view line :
         {"The end of the age-dependent spline will", "increase to follow the ring widths. This",
          "may reduce the potential for end-effect", "bias in the final chronology, but it may",
          "also result in the loss of signal due to", "e.g. climate warming. You can force the",
          "spline to not increase at the end if you", "think you know best. Choose your poison."}) {
      dialog.Screen(" " + std::string(line));
    }
    dialog.Screen(CodeLine("Allow the spline to incease at the end", "<0>", 45));
    dialog.Prompt(CodePrompt("Force the spline to be non-increasing", "1", 46));
  };
  // Only 0, which lets the end rise, or 1, which forces a non-increasing end, is taken; a blank
  // gives 0.
  return AskAccepted(dialog, "0", "0 or 1", show, [](int end) { return end == 0 || end == 1; });
}

int AskRcsStiffness(Dialog& dialog) {
  return AskStiffness(dialog, "10", [&dialog] {
    ShowLines(dialog,
              {"For using the age-dependent spline with RCS", "enter an initial spline stiffness to smooth",
               "the mean biologically aged-aligned tree rings.", "A suggested initial value to try is 10 yrs."},
              "Enter your value, hit <RET> for 10");
  });
}

// Returns false only on "x" or "X". Otherwise the menu repeats until a code has a detrending model
// and is within the typed-length limit; the code's follow-up is then asked and the code is stored
// in NOPT.
bool AskRcsOption(Dialog& dialog, common::ProgramVariant variant, common::RunOptions& options) {
  const bool batch = variant == common::ProgramVariant::kBatch;
  const RcsItem items[] = {
      {"  -5:  friedman super smoother", "        lower alpha (0-9) gives more local fit"},
      {"  -4:  robust lowess smoother", "         integer percent of series length <Not Yet>"},
      {"  -3:  median smoothing", "               must have odd window length <full length only>"},
      {batch ? "  -2:  age-dependent spline smoothing" : "  -2:  Age-dependent spline smoothing", ""},
      {"   1:  neg expon curve, ", "no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)"},
      {"   2:  neg expon curve, ", "no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)"},
      {"   3:  neg expon curve  ", "(general)     f(i) = a*exp(-b*t(i+p)) + d (any d)"},
      {"   4:  linear regression ", "(any slope)  f(i) = +/-c*t(i) + d"},
      {"   5:  linear regression ", "(neg slope)  f(i) = -c*t(i) + d   "},
      {"   6:  horizontal line through ", "mean   f(i) = mean(y(i)) = d"},
      {"   7:  hugershoff growth ", "function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d"},
      {"   8:  general exponential (b = 1)    ", "f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d"},
      {"  >9: cubic smoothing ", "spline         fixed 50 pct variance cutoff"},
      {" <-9: cubic smoothing ", "spline         pct n 50 pct variance cutoff"},
  };
  for (;;) {
    dialog.Screen("");
    dialog.Screen(" Select RCS curve fit options:");
    dialog.Screen("");
    for (const RcsItem& item : items) dialog.Screen("  " + std::string(item.first) + std::string(item.second));
    dialog.Screen("");
    dialog.ScreenText(" enter  option  (x to start over)  ==> ");
    const std::string typed = dialog.ReadFreeAnswer();
    // "x" is checked on the text itself, before any conversion.
    if (typed == "x" || typed == "X") return false;
    const std::optional<int> code = common::WholeInt(typed);
    if (!code) {
      dialog.NotTaken(typed, common::kOneWholeNumber);
      continue;
    }
    if (!detrend::DetrndHasModel(*code) || !common::WithinTypedLength(*code)) {
      dialog.NotTaken(std::to_string(*code), "a code of the menu: -5 to -1, 1 to 8, 10 to 6001 or -10 to -6001");
      continue;
    }

    // For -4 and -3, RCSWIN is cleared first, so a refused window leaves 0; an unreadable or
    // refused window shows the whole menu again, not just the window question.
    if (*code == -4 || *code == -3) {
      const bool median = *code == -3;
      options.RCSWIN = 0;
      dialog.Screen("");
      const std::string what = median ? "median" : "lowess";
      dialog.Screen(std::string(batch ? " Enter the " : " enter the ") + what + " window width");
      dialog.Screen(median ? " fixed for all series: a positive odd integer >2"
                           : " fixed for all series: a positive integer >2");
      dialog.Screen(" and less then the shortest series length, or");
      dialog.Screen(" percent of series length: a negative integer");
      dialog.Prompt("between -1 and -100, inclusive", common::kListMarkerColumn);
      const std::optional<int> window = dialog.ReadFreeInt();
      // An unreadable window goes back to the menu with no NotTaken line here.
      if (!window) continue;
      if (!RcsWindowAccepted(*window, median)) {
        dialog.NotTaken(std::to_string(*window), median ? "an odd window of 3 to 6001 or a percentage of -100 to -1"
                                                        : "a window of 3 to 6001 or a percentage of -100 to -1");
        continue;
      }
      options.RCSWIN = *window;
    } else if (*code == -5) {
      options.alpha = AskFriedmanAlpha(dialog);
      options.ALPHA = static_cast<float>(options.alpha);
      // For -5 the alpha is also kept as the regional-curve window.
      options.RCSWIN = options.alpha;
    } else if (*code == -2) {
      // -2 asks only for the stiffness; the fitted-curve codes change nothing but NOPT.
      options.SPLSTF = AskRcsStiffness(dialog);
    }
    options.NOPT = *code;
    return true;
  }
}

// Returns nothing after printing the refusal line, for any answer but 1 or 2; a blank counts as 2.
std::optional<common::MeanMethod> AskMeanMethodOnce(Dialog& dialog) {
  dialog.Screen("");
  dialog.Screen(" How to calculate the mean chronology (/ to stop):");
  dialog.Screen(CodeLine("Non-robust arithmetic mean", " 1 ", 39));
  dialog.Screen(CodeLine("Robust Tukey biweight mean", "<2>", 39));
  const common::TypedAnswer answer = dialog.AskTyped("Robust is default, hit <RET> if you want it", kAnswerLength);
  // The whole answer: "12" is no choice of the menu.
  const std::string c = answer.blank ? "2" : answer.whole;
  if (c == "1") return common::MeanMethod::kArithmetic;
  if (c == "2") return common::MeanMethod::kBiweight;
  dialog.Screen("");
  dialog.Screen(" Mean index choice not admissible");
  return std::nullopt;
}

void EchoMeanMethod(Dialog& dialog, common::MeanMethod MEANMD) {
  dialog.Report("");
  dialog.Report((MEANMD == common::MeanMethod::kArithmetic ? "NON-ROBUST ARITHMETIC MEAN CHRONOLOGY CALCULATED:  "
                                                           : "TUKEY ROBUST BIWEIGHT MEAN CHRONOLOGY CALCULATED:  ") +
                I(5, static_cast<int>(MEANMD)));
}

int AskRbarWindow(Dialog& dialog) {
  for (;;) {
    int window = AskNumber(dialog, "51", [&dialog] {
      ShowLines(dialog, {"Enter running RBAR window width for variance", "stabilization. Must be .ge. 25 years and odd."},
                "Default window width is 51 years, 0 to skip");
    });
    // 0 skips the stabilisation and is returned as it is.
    if (window == 0) {
      dialog.Screen("");
      dialog.Screen(" Running RBAR variance stabilization skipped");
      return window;
    }
    if (window < 25) {
      dialog.Screen("");
      dialog.Screen(" Running RBAR window width must be .ge. 25");
      continue;
    }
    // No chronology is longer than the limit on years.
    if (window > common::kMaxTypedLength) {
      dialog.Screen("");
      dialog.Screen(" Running RBAR window width must be .le. " + std::to_string(common::kMaxTypedLength));
      continue;
    }
    // An even width is raised by one, e.g. 50 becomes 51.
    if (window % 2 == 0) {
      window += 1;
      dialog.Screen("");
      dialog.Screen(" Running RBAR window width increased to make it odd: " + I(5, window));
    }
    return window;
  }
}

void EchoRbarWindow(Dialog& dialog, int IRBWIN) {
  dialog.Report("");
  dialog.Report("RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION: " + I(5, IRBWIN));
}

int AskStabilisation(Dialog& dialog) {
  auto show = [&dialog] {
    dialog.Screen("");
    dialog.Screen(" Additional spline variance stabilization?");
    dialog.Screen(CodeLine("No additional spline stabilization", " 0 ", 39));
    dialog.Screen(CodeLine("Age-dependent spline stabilization", "<1>", 39));
    dialog.Screen(CodeLine("Smoothing spline (percent N cutoff)", "<-9", 39));
    dialog.Prompt(CodePrompt("Smoothing spline (fixed Yrs cutoff)", ">+9", 39));
  };
  // A blank answer gives 1, the age-dependent spline; the accepted codes come from
  // common::IsStabilisationCode.
  return AskAccepted(dialog, "1", common::kStabilisationCodes, show, common::IsStabilisationCode);
}

void EchoStabilisation(Dialog& dialog, int ISTAB) {
  dialog.Report("");
  // Code 1 gets its own line; any other code prints the standard-spline line with its number.
  dialog.Report(ISTAB == 1 ? "ADDITIONAL SPLINE VARIANCE STABILIZATION OPTION: AGE-DEPENDENT SPLINE"
                           : "ADDITIONAL SPLINE VARIANCE STABILIZATION OPTION - STANDARD SPLINE: " + I(5, ISTAB));
}

// The largest typed convergence threshold, just below what f6.4 prints as 10.0000.
constexpr float kLargestThreshold = 9.99995f;

float AskConvergence(Dialog& dialog) {
  for (;;) {
    ShowLines(dialog,
              {"Enter the signal free convergence test", "based on minimizing the mean absolute",
               "differences between the current and", "preceeding chronologies:   ",
               "  Original Dorran setting   1  0.0005", "  Current default setting  <2> 0.0001"},
              "  **** Roll Your Own ****   3  X.XXXX");
    const common::TypedAnswer answer = dialog.ReadTyped(kAnswerLength);
    // The presets compare the whole answer, so only exactly "1" or "2" picks one; a blank gives
    // 0.0001.
    if (answer.whole == "1") return 0.0005f;
    if (answer.blank || answer.whole == "2") return 0.0001f;
    if (answer.whole != "3") {
      dialog.NotTaken(answer.whole, "1, 2 or 3");
      continue;
    }
    dialog.Screen("");
    dialog.Prompt("Okay, enter YOUR convergence test");
    // A threshold is a change of 0 or more that the report's f6.4 field can
    // show; any other number shows the menu again, as an unreadable one does.
    const std::optional<float> own = dialog.ReadFreeReal();
    // An unreadable number shows the menu again with no refusal line here.
    if (!own) continue;
    // E.g. 0.0003 is taken; a negative threshold, or 9.99995 and above, which f6.4 would print as
    // 10.0000, is refused.
    if (*own >= 0.0f && *own < kLargestThreshold) return *own;
    char typed[32];
    // The refused value is printed with %g for the NotTaken line.
    std::snprintf(typed, sizeof typed, "%g", static_cast<double>(*own));
    dialog.NotTaken(typed, "a threshold from 0 up to 9.9999");
  }
}

char AskTarn(Dialog& dialog) {
  for (;;) {
    ShowLines(dialog,
              {"Use TARN signal free convergence tweaks?", "Set each chronology mean to exactly 1.0",
               "and use the more robust median absolute", "differences instead of mean absolute",
               "differences for signal free convergence."},
              "Enter <y>/n (default is y for YES, / to exit)");
    // Only the first character is read, so "yes" and "no" are answered by their first letter; a
    // blank is yes.
    const common::TypedAnswer answer = dialog.ReadTyped(1);
    const char c = answer.first();
    if (answer.blank || c == 'y' || c == 'Y') return 'y';
    if (c == 'n' || c == 'N') return 'n';
    dialog.Screen("");
    dialog.Screen(" Answer not entered as y or n");
  }
}

void EchoTarn(Dialog& dialog, char TARNYN) {
  const std::string counted =
      std::string("FOR SPLINE AND FRIEDMAN FLEXIBLE CURVE FITS A COUNT-WEIGHTED ") + "CONVERGENCE CRITERION IS USED.";
  dialog.Report("");
  // Both branches share the count-weighted sentence; only the TARN branch adds the speed claim
  // before the closing line.
  if (TARNYN == 'y') {
    dialog.Report("TARN CONVERGENCE CRITERIA USED - SHOULD BE FASTER TO CONVERGE");
    dialog.Report("");
    dialog.Report(counted);
    dialog.Report(std::string("THIS SPEEDS CONVERGENCE AND REDUCES THE CHANCES OF EXCESSIVE SIGNAL ") +
                  "FREE ITERATIONS.");
  } else {
    dialog.Report("ORIGINAL CONVERGENCE CRITERIA USED - MAY BE SLOWER TO CONVERGE");
    dialog.Report("");
    dialog.Report(counted);
    dialog.Report(" REDUCES THE CHANCES OF EXCESSIVE SIGNAL FREE ITERATIONS.");
  }
}

}  // namespace drivers
