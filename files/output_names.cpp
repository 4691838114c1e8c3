/*
 * Builds the name of each file a run writes for a data set from the stem OutputStem gives for the
 * data file's name. DataSetOutputs gathers the report, both passes' intermediate files, the
 * fixed-suffix tables and the censored-set families into one OutputNames, and OutputNamesTooLong
 * tests that list.
 */
#include "files/output_names.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/console.h"
#include "common/text.h"
#include "files/character_helpers.h"

namespace files {

std::string ReportFileName(std::string_view DATFIL, common::ProgramVariant variant) {
  return OutputStem(DATFIL) + "_out_v" + std::string(common::TrimRight(common::VersionField(variant))) + ".txt";
}

std::string IntermediateSuffix(std::string_view pass, int unit, int RESID, int PTRFLG) {
  // "_PTR_" needs both RESID and PTRFLG at 1; RESID 1 with PTRFLG 0, or any RESID 0, gives
  // "_RAW_".
  const std::string source = RESID == 1 && PTRFLG == 1 ? "_PTR_" : "_RAW_";
  std::string what;
  if (unit == common::kSeriesUnit) what = "Data";
  if (unit == common::kCurveUnit) what = "Curves";
  // A unit other than these three leaves `what` empty, so the name ends in the source and ".txt".
  if (unit == common::kIndexUnit) what = RESID == 0 ? "Ratios" : "Resids";
  return "_" + std::string(pass) + source + what + ".txt";
}

namespace {

constexpr std::array<const char*, 6> kCensoredMarkers = {"_mnsl=", "_mxsy=", "_mnsy=", "_trunb=", "_truna=", "_comm="};

}  // namespace

std::string_view CensoredMarker(char OPT) {
  // '4' gives index 2, "_mnsy="; anything outside '2'..'7' gives an empty view.
  if (OPT < '2' || OPT > '7') return {};
  return kCensoredMarkers[static_cast<std::size_t>(OPT - '2')];
}

common::OutputNames DataSetOutputs(std::string_view DATFIL, common::ProgramVariant variant) {
  const std::string stem = OutputStem(DATFIL);
  common::OutputNames outputs;
  std::vector<std::string>& names = outputs.names;
  names.push_back(ReportFileName(DATFIL, variant));
  for (const char* pass : {"STD", "SSF"}) {
    for (int unit : {common::kSeriesUnit, common::kCurveUnit, common::kIndexUnit}) {
      for (int RESID : {0, 1}) {
        for (int PTRFLG : {0, 1}) {
          std::string name = stem + IntermediateSuffix(pass, unit, RESID, PTRFLG);
          // Data and curve names ignore RESID, so their four flag pairs give two names each, and
          // indices give three; each pass adds seven, and the list holds 22 names in all.
          if (std::ranges::find(names, name) == names.end()) names.push_back(std::move(name));
        }
      }
    }
  }
  for (const char* suffix : {kStdRbarSuffix, kRawRbarSuffix, kSsfRbarSuffix, kRegionalCurvesSuffix,
                             kColumnTableSuffix, kDecadeTableSuffix, kSpectraSuffix}) {
    names.push_back(stem + suffix);
  }
  for (const char* marker : kCensoredMarkers) {
    outputs.families.push_back({stem + marker, ".txt", "a censored data set"});
  }
  return outputs;
}

std::string OutputNamesTooLong(std::string_view DATFIL, common::ProgramVariant variant) {
  for (const std::string& name : DataSetOutputs(DATFIL, variant).names) {
    // The report name is tested first, and the refusal names only the first name that is too long.
    if (!common::NameTooLong(name).empty()) {
      return " The output files of " + std::string(DATFIL) + " would have names longer than the file system allows (" +
             name + ").";
    }
  }
  return {};
}

}  // namespace files
