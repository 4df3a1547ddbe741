/*
 * Cuts spans into per-day pieces and packs one day's pieces into lanes. splitIntoDays
 * binary-searches the frames for the first day ending after a span starts and cuts one piece per
 * day while days still meet it. assignLanes works on whole-minute bounds, so an end at 60.2 and a
 * start at 60.5 round to 61 and 60 and those pieces take separate lanes.
 */
#include "core/tracking/day_segments.h"

#include <algorithm>
#include <cmath>

namespace tikra::tracking {
namespace {

bool meets(const Span& span, const DayFrame& frame) {
  // Under half-open [start, end) a zero-length span exactly at midnight belongs to the new day,
  // not the one ending there.
  if (span.end == span.start) return span.start >= frame.start && span.start < frame.end;
  return span.start < frame.end && span.end > frame.start;
}

Piece cut(std::size_t item, const Span& span, const DayFrame& frame) {
  const Ms from = std::max(span.start, frame.start);
  const Ms to = std::min(span.end, frame.end);
  Piece piece;
  piece.item = item;
  piece.top = positionAt(frame, from);
  piece.bottom = std::max(piece.top, positionAt(frame, to));
  piece.ms = to - from;
  piece.before = span.start < frame.start;
  piece.after = span.end > frame.end;
  return piece;
}

int wholeStart(const Piece& piece) {
  return static_cast<int>(std::floor(piece.top));
}

int wholeEnd(const Piece& piece) {
  return static_cast<int>(std::ceil(piece.bottom));
}

}  // namespace

std::vector<std::vector<Piece>> splitIntoDays(const std::vector<Span>& spans,
                                              const std::vector<DayFrame>& frames) {
  std::vector<std::vector<Piece>> days(frames.size());
  for (std::size_t item = 0; item < spans.size(); ++item) {
    const Span& span = spans[item];
    // A reversed span yields no piece but keeps its index, so later pieces still point at their
    // own spans.
    if (span.end < span.start) continue;
    // The first day that ends after the span starts; then on while days start before its end.
    auto frame = std::partition_point(frames.begin(), frames.end(),
                                      [&](const DayFrame& f) { return f.end <= span.start; });
    // The partition point needs the frames in order and consecutive; a span lying wholly outside
    // them gets no piece.
    for (; frame != frames.end() && meets(span, *frame); ++frame) {
      days[static_cast<std::size_t>(frame - frames.begin())].push_back(cut(item, span, *frame));
    }
  }
  return days;
}

void assignLanes(std::vector<Piece>& pieces) {
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
    if (wholeStart(a) != wholeStart(b)) return wholeStart(a) < wholeStart(b);
    return wholeEnd(a) < wholeEnd(b);
  });
  std::size_t groupFirst = 0;
  int groupEnd = 0;
  std::vector<int> laneEnds;
  const auto closeGroup = [&](std::size_t last) {
    const int lanes = static_cast<int>(laneEnds.size());
    for (std::size_t i = groupFirst; i < last; ++i) pieces[i].lanes = lanes;
    laneEnds.clear();
    groupFirst = last;
  };
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    Piece& piece = pieces[i];
    const int start = wholeStart(piece);
    // Example: 0–60, 30–90 and 60–120 form one group, since 60 is before the group end 90; they
    // get lanes 0, 1, 0 and lanes = 2 for all three.
    if (i > groupFirst && start >= groupEnd) closeGroup(i);
    const auto free = std::find_if(laneEnds.begin(), laneEnds.end(),
                                   [&](int end) { return end <= start; });
    piece.lane = static_cast<int>(free - laneEnds.begin());
    if (free == laneEnds.end()) {
      laneEnds.push_back(wholeEnd(piece));
    } else {
      *free = wholeEnd(piece);
    }
    // The first piece of a group sets the end afresh instead of raising the previous group's end.
    groupEnd = i == groupFirst ? wholeEnd(piece) : std::max(groupEnd, wholeEnd(piece));
  }
  closeGroup(pieces.size());
}

}  // namespace tikra::tracking
