#!/usr/bin/env bash
# Ctrl-C stops a ringmech.relax run with 'Steps', Inf between two slices: an octave-cli -i
# reads its commands from a pipe, starts a run on a ring that keeps moving (a constant
# energy, contour B drifting outwards), gets SIGINT, and must then run the next command,
# printing a variable set before, within a second; the run's onCleanup has run, the run said
# where it stood when it stopped, and the caller's ring is unchanged. Then the same for a
# batch of 8 such rings on 2 threads.
set -euo pipefail
built=${RINGMECH_OCTAVE_DIR:?}
octave=${OCTAVE_CLI:-octave-cli}
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAILED interrupt_test: $*" >&2; [ -f "$out" ] && sed 's/^/  | /' "$out" >&2; exit 1; }

# interrupt RINGS: one session, a run of RINGS rings (a batch when more than one) interrupted.
interrupt() {
  local rings=$1
  tmp=$(mktemp -d)
  pid=""
  cleanup() { [ -z "$pid" ] || kill -9 "$pid" 2>/dev/null || true; rm -rf "$tmp"; }
  trap cleanup EXIT
  out=$tmp/out.txt
  mkfifo "$tmp/commands"
  "$octave" --no-gui --norc --no-history -i <"$tmp/commands" >"$out" 2>&1 &
  pid=$!
  exec 3>"$tmp/commands"

  cat >&3 <<OCTAVE
  addpath('$built', '$here'); marker = 4242;
  s = ringmech.setup(1, 0.8); m = ringmech.measure(s.ring); z = zeros(1, 80);
  coef = ringmech.coefficients('aTension', z, 'aStiff1', z, 'aRest1', s.aLength, 'aStiff2', z, 'aRest2', s.aLength, 'latStiff1', z, 'latRest1', m.lateral, 'latStiff2', z, 'latRest2', m.lateral, 'bStiff', z, 'bTension', z, 'bRest', s.bLength, 'cellStiff', z, 'cellRest', s.cellArea, 'enclCoef', [0, 1e-7], 'enclRest', s.enclosedArea, 'aRadiusMax', Inf, 'bRadiusMax', Inf);
  ring0 = s.ring;
  interrupted_run(s.ring, coef, $rings)
OCTAVE

  # Wait for the run to start, let it run, interrupt it, ask for the marker.
  for _ in $(seq 300); do grep -q 'interrupted_run: started' "$out" && break; sleep 0.1; done
  grep -q 'interrupted_run: started' "$out" || fail "the run did not start"
  sleep 1
  kill -INT "$pid"
  sent=$EPOCHREALTIME
  echo "printf('marker %d, ring unchanged %d\n', marker, isequal(ring0, s.ring));" >&3
  answered=""
  for _ in $(seq 1000); do
    if grep -q 'marker 4242' "$out"; then answered=$EPOCHREALTIME; break; fi
    sleep 0.01
  done
  [ -n "$answered" ] || fail "no answer within 10 s of SIGINT"
  elapsed=$(awk -v a="$sent" -v b="$answered" 'BEGIN { printf "%.3f", b - a }')
  echo "exit" >&3
  exec 3>&-
  wait "$pid" || true
  pid=""
  grep -q 'interrupted_run: relax returned' "$out" && fail "the run returned instead of being interrupted"
  grep -q 'interrupted_run: cleanup ran' "$out" || fail "the run's onCleanup did not run"
  # It said where it stood: the steps of one ring, or the rings finished of a batch.
  if [ "$rings" -eq 1 ]; then
    grep -qE '^ringmech.relax: stopped after [0-9.]+ s, [0-9]+ steps, energy ' "$out" ||
      fail "the run did not say where it stopped"
  else
    grep -qE "^ringmech.relax: stopped after [0-9.]+ s, [0-9]+ of $rings rings finished" "$out" ||
      fail "the batch did not say where it stopped"
  fi
  grep -q 'marker 4242, ring unchanged 1' "$out" || fail "the caller's ring changed"
  awk -v e="$elapsed" 'BEGIN { exit !(e <= 1.0) }' || fail "the session answered $elapsed s after SIGINT"
  echo "interrupt_test: $rings ring(s): the session answered $elapsed s after SIGINT; cleanup ran, ring unchanged"
  cleanup
  trap - EXIT
}

interrupt 1
interrupt 8
