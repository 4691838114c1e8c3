#!/bin/sh
# make deps while another apt or dpkg holds the package manager's lock: it
# waits and goes on once the lock is free, gives up after LOCK_WAIT seconds,
# and stops at once on any other failure. apt-get is a stand-in first on
# PATH that answers as the real one does while the lock is held; dpkg is the
# real one, asked about a package no machine has.
# Usage: deps_lock_test.sh <checkout>
checkout=$1
command -v dpkg >/dev/null 2>&1 || { echo "no dpkg here: make deps is for Debian"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat > "$work/bin/apt-get" <<'STANDIN'
#!/bin/sh
echo "$*" >> "$STANDIN/calls"
held=$(cat "$STANDIN/held")  # calls still to find the lock held
if [ "$held" -gt 0 ]; then
  echo $((held - 1)) > "$STANDIN/held"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
[ "$1" = install ] && [ -e "$STANDIN/broken" ] && { echo "E: Unable to locate package $4" >&2; exit 100; }
exit 0
STANDIN
chmod +x "$work/bin/apt-get"

failures=0
expect() {
  what=$1; shift
  "$@" || { echo "FAILED: $what"; cat "$work/out" "$work/calls"; failures=$((failures + 1)); }
}
# deps <calls that find the lock held> <LOCK_WAIT> [broken]
deps() {
  echo "$1" > "$work/held"; : > "$work/calls"; rm -f "$work/broken"; [ "$3" = broken ] && touch "$work/broken"
  start=$(date +%s)
  env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS STANDIN="$work" PATH="$work/bin:$PATH" \
    make --no-print-directory -C "$checkout" deps DEPS=kestrane-no-such-package LOCK_WAIT="$2" >"$work/out" 2>&1
  status=$?; seconds=$(($(date +%s) - start)); calls=$(tr '\n' , < "$work/calls")
}
install="install -y -qq kestrane-no-such-package,"

deps 2 300
expect "freed lock: make deps goes on" [ "$status" -eq 0 ]
expect "freed lock: two updates refused, then update and install" [ "$calls" = "update -qq,update -qq,update -qq,$install" ]
expect "freed lock: says once that it waits" [ "$(grep -c "^Waiting up to 300 s for the package manager's lock" "$work/out")" -eq 1 ]
expect "freed lock: a second between tries" [ "$seconds" -ge 2 ]

deps 1000 2
expect "held lock: make deps fails" [ "$status" -ne 0 ]
expect "held lock: says why" grep -q "^The package manager's lock is still held after 2 s: make deps stops.$" "$work/out"
expect "held lock: not before the wait" [ "$seconds" -ge 2 ]
expect "held lock: nothing installed" [ "${calls#*install}" = "$calls" ]

deps 0 300 broken
expect "other failure: make deps fails" [ "$status" -ne 0 ]
expect "other failure: at once" [ "$calls" = "update -qq,$install" ]
expect "other failure: apt-get's message shown" grep -q '^E: Unable to locate package kestrane-no-such-package$' "$work/out"
exit "$failures"
