// The names of every file a run writes for a data set, in one place: each
// in the working folder and named from the output stem of the data file's
// name (OutputStem) and a suffix of its own. The writers take their names
// from here, and so do the checks that keep plot pages, pith offset files
// and the other data sets of a batch list off them.
#pragma once

#include <string>
#include <string_view>

#include "common/program_variant.h"
#include "common/units.h"

namespace files {

// The report file: the stem, "_out_v", the program's version text without
// its padding, and ".txt".
std::string ReportFileName(std::string_view DATFIL, common::ProgramVariant variant);

// The standard ("STD") or signal-free ("SSF") pass's measurements (unit
// 30), curves (31) or indices (32): "_STD_RAW_Data.txt",
// "_SSF_PTR_Resids.txt" and so on.
std::string IntermediateSuffix(std::string_view pass, int unit, int RESID, int PTRFLG);

// The running RBAR tables of the standard indices (option 0: of the raw
// data) and of the signal-free indices, and the regional curves.
inline constexpr const char* kStdRbarSuffix = "_Std_RBAR.txt";
inline constexpr const char* kRawRbarSuffix = "_Raw_RBAR.txt";
inline constexpr const char* kSsfRbarSuffix = "_Ssf_RBAR.txt";
inline constexpr const char* kRegionalCurvesSuffix = "_RCScurves.txt";
// The chronologies as a column table and in the decade chronology format,
// and the power spectra.
inline constexpr const char* kColumnTableSuffix = "_crns_col.txt";
inline constexpr const char* kDecadeTableSuffix = "_crns_tuc.txt";
inline constexpr const char* kSpectraSuffix = "_spectra.txt";

// What follows the stem in the name of a data set censored or truncated by
// the series processing choice OPT, "2" to "7", before the rule's numbers:
// "_mnsl=", "_mxsy=", "_mnsy=", "_trunb=", "_truna=", "_comm="; empty for
// any other choice.
std::string_view CensoredMarker(char OPT);

// Every file a run may write for the data set named `DATFIL`: its report,
// the engine's files in all their forms, the chronology and spectra tables
// by name, and its censored data sets as the families of names their
// numbers complete.
common::OutputNames DataSetOutputs(std::string_view DATFIL, common::ProgramVariant variant);

// The line that refuses the data file `DATFIL` when the names of its outputs
// would be longer than the file system allows (a stem of some 230
// characters); empty when they fit.
std::string OutputNamesTooLong(std::string_view DATFIL, common::ProgramVariant variant);

}  // namespace files
