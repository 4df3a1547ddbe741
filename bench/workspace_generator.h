// Deterministic workspaces of any size for benchmarks: the same size and seed give the same
// document, byte for byte, under the same time zone (days and clock times are local, as the
// program's own are). The document is what the program would have stored after years of use:
// customers, projects with budgets and rates, shared and project-own activities under the
// `mixed` scope, entries spread over the years with notes in several languages, invoices that
// froze a project's month of billable entries (those entries are invoiced), blocked-area series
// (lunch break, weekly meeting, a yearly sports series) with exceptions, one-off appointments and
// days off, and a running timer. Entries may overlap each other, but never a blocked area, and
// every record passes normalisation unchanged in meaning (nothing is dropped).
#pragma once

#include <cstdint>

#include "core/model/state.h"

namespace tikra::bench {

struct WorkspaceSize {
  int entries = 100000;
  int years = 5;
  int projects = 200;
  int customers = 50;
  int activities = 500;
  int invoices = 2000;
  int appointmentsPerYear = 24;  // one-off blocked areas in the evening
  int daysOffPerYear = 15;       // whole-day blocked areas without entries
};

// The reference workload of the performance budgets.
WorkspaceSize largeWorkspace();
// Small enough for the test command to run every benchmark once in a debug build.
WorkspaceSize tinyWorkspace();

// The first day of the generated years is 1 January of `firstYear`; "now" (creation times,
// the running timer) is the start of the year after the last one.
struct GeneratedWorkspace {
  model::Json document;
  model::Ms now = 0;
};

GeneratedWorkspace generateWorkspace(const WorkspaceSize& size, std::uint64_t seed = 1,
                                     int firstYear = 2021);

}  // namespace tikra::bench
