#!/bin/sh
# make deps while another apt or dpkg holds the package manager's lock: it
# waits and goes on once the lock is free, gives up after LOCK_WAIT seconds,
# and stops at once on any other failure. apt-get is a stand-in first on
# PATH that answers as the real one does while the lock is held; dpkg is the
# real one, asked about a package no machine has, so make deps installs it.
# Usage: deps_lock_test.sh <checkout>
set -u
checkout=$1
command -v dpkg >/dev/null 2>&1 || { echo "no dpkg here: make deps is for Debian"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat > "$work/bin/apt-get" <<'STANDIN'
#!/bin/sh
# Held: the calls still to find the lock held. Broken: every install fails.
echo "$*" >> "$STANDIN_DIR/calls"
held=$(cat "$STANDIN_DIR/held")
if [ "$held" -gt 0 ]; then
  echo $((held - 1)) > "$STANDIN_DIR/held"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
case "$1" in install) [ -e "$STANDIN_DIR/broken" ] && { echo "E: Unable to locate package $4" >&2; exit 100; } ;; esac
exit 0
STANDIN
chmod +x "$work/bin/apt-get"

failures=0
# check <what> <condition...>: the condition holds, or the case fails.
check() {
  what=$1; shift
  if ! "$@"; then echo "FAILED: $case: $what"; echo "--- output:"; cat "$work/out"; echo "--- apt-get calls:"; cat "$work/calls"; failures=$((failures + 1)); fi
}

# run <lock held for so many calls> <LOCK_WAIT> [broken]: make deps; its
# status, output, seconds and the stand-in's calls.
run() {
  echo "$1" > "$work/held"
  : > "$work/calls"
  rm -f "$work/broken"
  [ $# -gt 2 ] && touch "$work/broken"
  start=$(date +%s)
  env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS STANDIN_DIR="$work" PATH="$work/bin:$PATH" \
    make --no-print-directory -C "$checkout" deps DEPS=kestrane-no-such-package LOCK_WAIT="$2" > "$work/out" 2>&1
  status=$?
  seconds=$(($(date +%s) - start))
  calls=$(wc -l < "$work/calls")
  waits=$(grep -c "^Waiting up to $2 s for the package manager's lock" "$work/out")
}

case="the lock freed after three tries"
run 3 300
check "make deps succeeds" [ "$status" -eq 0 ]
check "three updates refused, then update and install" [ "$(cat "$work/calls")" = "$(printf 'update -qq\nupdate -qq\nupdate -qq\nupdate -qq\ninstall -y -qq kestrane-no-such-package')" ]
check "one waiting line" [ "$waits" -eq 1 ]
check "apt-get's own line on the lock" grep -q '^E: Could not get lock /var/lib/dpkg/lock-frontend' "$work/out"
check "a second between tries" [ "$seconds" -ge 3 ]

case="the lock held throughout"
run 1000 2
check "make deps fails" [ "$status" -ne 0 ]
check "it says why" grep -q "^The package manager's lock is still held after 2 s: make deps stops.$" "$work/out"
check "not before the wait" [ "$seconds" -ge 2 ]
check "trying again meanwhile" [ "$calls" -ge 2 ]
check "not long after the wait" [ "$seconds" -le 20 ]
check "nothing installed" [ "$(grep -c install "$work/calls")" -eq 0 ]

case="another failure"
run 0 300 broken
check "make deps fails" [ "$status" -ne 0 ]
check "without waiting" [ "$waits" -eq 0 ]
check "update, one install" [ "$calls" -eq 2 ]
check "apt-get's message shown" grep -q '^E: Unable to locate package kestrane-no-such-package$' "$work/out"

[ "$failures" -eq 0 ] && echo "make deps: all cases passed"
exit "$failures"
