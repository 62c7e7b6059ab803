#!/bin/sh
# Runs one file of the show's browser tests (web/harness/show/) with
# node --test. Exits 77, saying why, where they cannot run: no site
# (make web builds it), no node, no harness packages (npm ci here), no
# chromium, or a chromium that cannot start on this machine.
#   run-show-test.sh show/NAME.test.mjs
set -u
here=$(cd "$(dirname "$0")" && pwd)
site=${YULEMARK_SITE:-$here/../../build-web}
chromium=${CHROMIUM:-/usr/bin/chromium}

skip() {
    echo "SKIP: $*"
    exit 77
}

[ $# -eq 1 ] || { echo "usage: $0 show/NAME.test.mjs" >&2; exit 2; }
[ -f "$site/index.html" ] || skip "$site/index.html is missing: make web builds the site"
command -v node >/dev/null 2>&1 || skip "node is not installed"
[ -d "$here/node_modules/puppeteer-core" ] || skip "the harness's packages are missing: npm ci in $here"
[ -x "$chromium" ] || skip "$chromium is not installed"

profile=$(mktemp -d) || exit 1
trap 'rm -rf "$profile"' EXIT
trap 'exit 1' INT TERM HUP
if ! out=$(timeout 120 "$chromium" --headless=new --no-sandbox --disable-gpu --no-first-run \
        --user-data-dir="$profile" --dump-dom about:blank 2>&1); then
    skip "chromium cannot run here: $(printf '%s\n' "$out" | tail -n 3)"
fi

cd "$here" && node --test "$1"
