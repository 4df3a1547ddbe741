# Sourced by scripts that run in phases: `phase NAME COMMAND…` runs the command and notes how long
# it took; when the script exits, for whatever reason, the notes are printed as a table.
phase_lines=()

phase() {
  local name="$1" start="$SECONDS" status=0
  shift
  "$@" || status=$?
  phase_lines+=("$(printf '%-12s %6ss%s' "$name" "$((SECONDS - start))" \
    "$([ "$status" -eq 0 ] || echo "  (failed: $status)")")")
  return "$status"
}

print_phases() {
  [ "${#phase_lines[@]}" -gt 0 ] || return 0
  echo
  echo "Time per phase:"
  printf '  %s\n' "${phase_lines[@]}"
  printf '  %-12s %6ss\n' "total" "$SECONDS"
}
trap print_phases EXIT
